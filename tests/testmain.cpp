// Test entry point: a QApplication on the offscreen platform, then GoogleTest.
#include "platform/fonts.h"
#include "platform/widgetdefaults.h"
#ifdef MQ_OBJECT_KINDS
#include "objects/Objkinds.h"
#endif

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InitPlatformFonts();
    InstallWidgetDefaults();
#ifdef MQ_OBJECT_KINDS
    // As the program does: every kind is known before any test runs.
    RegisterObjectKinds();
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
