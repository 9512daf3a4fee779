// Under AddressSanitizer, keeps the GL drivers loaded for the whole process so
// that their never-freed allocations are attributed to them (and suppressed by
// tests/lsan.supp) instead of to an unloaded, unknown module.
#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>

#include <initializer_list>

namespace {
struct KyPinDrivers {
    KyPinDrivers() {
        for (const char* lib : {"libEGL.so.1", "libEGL_mesa.so.0", "libGLX_mesa.so.0",
                                "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
            dlopen(lib, RTLD_NOW | RTLD_NODELETE);
    }
} g_pinDrivers;
}  // namespace
#endif
