/*
 * Keeps GL drivers in the process by opening them with RTLD_NODELETE: first the software driver,
 * which this may load, then every loaded object whose path holds "_dri.so".
 */
#include "GlDriverPin.h"

#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Xvfb's GLX takes Mesa's software driver, found beside Mesa's GLX library unless the environment
// names another folder.
void pinSoftwareDriver()
{
    void* glx = dlopen("libGLX_mesa.so.0", RTLD_NOW | RTLD_NODELETE);
    link_map* map = nullptr;
    if (!glx || dlinfo(glx, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name)
        return;
    const std::string library = map->l_name;
    const char* folder = std::getenv("LIBGL_DRIVERS_PATH");
    // Without the variable, /usr/lib/libGLX_mesa.so.0 leads to /usr/lib/dri.
    const std::string drivers = folder ? folder : library.substr(0, library.rfind('/')) + "/dri";
    dlopen((drivers + "/swrast_dri.so").c_str(), RTLD_NOW | RTLD_NODELETE);
}

} // namespace

void PinGlDrivers()
{
    pinSoftwareDriver();
    std::vector<std::string> drivers;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* names) {
            const std::string name = info->dlpi_name ? info->dlpi_name : "";
            if (name.find("_dri.so") != std::string::npos)
                static_cast<std::vector<std::string>*>(names)->push_back(name);
            return 0;
        },
        &drivers);
    // RTLD_NOLOAD makes this load nothing new: it only adds the no-delete mark to what the walk
    // found, after the walk is over.
    for (const std::string& name : drivers)
        dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}
