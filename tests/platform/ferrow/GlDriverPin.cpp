#include "GlDriverPin.h"

#include <dlfcn.h>
#include <link.h>

#include <string>
#include <vector>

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
