#include "engine/pagesession.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    PageSession::globalInit();
    // Widget tests never need a display, also when the build lists them.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The texts the tests compare are the Chinese ones: a test that wants English sets it.
    if (!qEnvironmentVariableIsSet("LANGUAGE"))
        qputenv("LANGUAGE", "zh_CN");
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("refscope"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
