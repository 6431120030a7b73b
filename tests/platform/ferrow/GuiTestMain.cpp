#include <gtest/gtest.h>

#ifdef KORVI_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif

#include <dlfcn.h>
#include <link.h>

#include <string>
#include <vector>

namespace {

// Mesa's driver keeps a few bytes for the life of the process and is unloaded before the leak check,
// which then cannot name it. Kept loaded, it can be named in the suppression file.
void PinGlDrivers()
{
    std::vector<std::string> drivers;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* names) {
            const std::string name = info->dlpi_name ? info->dlpi_name : "";
            if (name.find("_dri.so") != std::string::npos)
                static_cast<std::vector<std::string>*>(names)->push_back(name);
            return 0;
        },
        &drivers);
    for (const std::string& name : drivers)
        dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}

} // namespace

// OpenGL contexts need the GUI application object; windows that show pictures need the widget one.
int main(int argc, char** argv)
{
    TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    PinGlDrivers();
    return result;
}
