// Under AddressSanitizer:
// - keeps the GL drivers loaded for the whole process so that their never-freed
//   allocations are attributed to them (and suppressed by tests/lsan.supp)
//   instead of to an unloaded, unknown module;
// - runs the leak check once every test has finished, before exit starts. At
//   exit the drivers' atexit handlers tear down their worker threads, and the
//   leak checker suspending threads that are halfway through exiting can crash
//   its own tracer. Once the check has run, the one at exit does nothing.
#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sanitizer/lsan_interface.h>

#include <initializer_list>

namespace {
struct KyPinDrivers {
    KyPinDrivers() {
        for (const char* lib : {"libEGL.so.1", "libEGL_mesa.so.0", "libGLX_mesa.so.0",
                                "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
            dlopen(lib, RTLD_NOW | RTLD_NODELETE);
    }
} g_pinDrivers;

class KyLeakCheckAfterTests : public testing::Environment {
public:
    void TearDown() override { __lsan_do_leak_check(); }
};

[[maybe_unused]] testing::Environment* const g_leakCheck =
    testing::AddGlobalTestEnvironment(new KyLeakCheckAfterTests);
}  // namespace
#endif
