#include "KyLeakCheckSupport.h"

#if defined(__SANITIZE_ADDRESS__)
#define KY_LEAK_CHECK_SUPPORT 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KY_LEAK_CHECK_SUPPORT 1
#endif
#endif

#if defined(KY_LEAK_CHECK_SUPPORT)
#include <dlfcn.h>
#include <sanitizer/lsan_interface.h>

#include <initializer_list>

// The runtime's options before ASAN_OPTIONS (which may override them).
//
// intercept_tls_get_addr=0: the runtime's __tls_get_addr hook guesses the
// bounds of a module's dynamic TLS block from a header layout that today's
// glibc no longer writes. When a block happens to start 16 bytes into a page
// (it depends on the heap's layout, so on the environment and load), the
// guessed bounds are garbage, and the leak check's tracer faults reading them
// ("Tracer caught signal 11"); the GL drivers' LLVM is such a module. Without
// the hook dynamic TLS is not scanned; only the drivers keep pointers there,
// and their allocations are suppressed anyway.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }

void KyLeakCheckSupport::pinGlDrivers() {
    for (const char* lib : {"libEGL.so.1", "libEGL_mesa.so.0", "libGLX_mesa.so.0",
                            "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
        dlopen(lib, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

void KyLeakCheckSupport::checkLeaksNow() { __lsan_do_leak_check(); }
#else
void KyLeakCheckSupport::pinGlDrivers() {}
void KyLeakCheckSupport::checkLeaksNow() {}
#endif
