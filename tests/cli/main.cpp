#include "namenspruefung.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Kamvero"));
    ::testing::InitGoogleTest(&argc, argv);
    NamenspruefungEinschalten();
    return RUN_ALL_TESTS();
}
