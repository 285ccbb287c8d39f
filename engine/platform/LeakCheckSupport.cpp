#include "engine/platform/LeakCheckSupport.h"

#ifdef LUMEKO_ADDRESS_SANITIZER
#include <dlfcn.h>

#include <string>
#endif

namespace engine {

void keepGLDriverForLeakCheck() {
#ifdef LUMEKO_ADDRESS_SANITIZER
    static const char* const kFolders[] = {"/usr/lib/x86_64-linux-gnu/dri", "/usr/lib/aarch64-linux-gnu/dri",
                                           "/usr/lib64/dri", "/usr/lib/dri"};
    static const char* const kDrivers[] = {"swrast_dri.so", "kms_swrast_dri.so"};
    for (const char* folder : kFolders) {
        for (const char* driver : kDrivers) {
            const std::string path = std::string(folder) + "/" + driver;
            // Never closed on purpose: RTLD_NODELETE keeps it mapped past the driver's own dlclose.
            dlopen(path.c_str(), RTLD_NOW | RTLD_NODELETE);
        }
    }
#endif
}

} // namespace engine
