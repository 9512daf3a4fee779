// Under AddressSanitizer, keeps the EGL driver loaded for the whole process so
// that its never-freed allocations are attributed to it (and suppressed by
// tests/lsan.supp) instead of to an unloaded, unknown module.
#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>

namespace {
struct KyPinDrivers {
    KyPinDrivers() { dlopen("libEGL.so.1", RTLD_NOW | RTLD_NODELETE); }
} g_pinDrivers;
}  // namespace
#endif
