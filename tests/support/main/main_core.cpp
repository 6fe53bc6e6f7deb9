#include "engine/pagesession.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    PageSession::globalInit();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("refscope"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
