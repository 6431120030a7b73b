#include <gtest/gtest.h>

#ifdef KORVI_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif

#include "GlDriverPin.h"

// OpenGL contexts need the GUI application object; windows that show pictures need the widget one.
int main(int argc, char** argv)
{
    PinGlDrivers();
    TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    PinGlDrivers();
    return result;
}
