#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>

#include <initializer_list>
#endif

int gameMain(int argc, char** argv);

int main(int argc, char** argv) {
#if defined(__SANITIZE_ADDRESS__)
    // Keep the EGL driver loaded so leak reports attribute its never-freed
    // allocations to it (suppressed in tests/lsan.supp), not to an unloaded module.
    for (const char* lib : {"libEGL.so.1", "libEGL_mesa.so.0", "libGLX_mesa.so.0",
                            "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
        dlopen(lib, RTLD_NOW | RTLD_NODELETE);
#endif
    return gameMain(argc, argv);
}
