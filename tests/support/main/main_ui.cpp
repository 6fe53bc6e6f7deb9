#include "query/pagesession.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    PageSession::globalInit();
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("refscope"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
