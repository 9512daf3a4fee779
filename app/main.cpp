#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#endif

int gameMain(int argc, char** argv);

int main(int argc, char** argv) {
#if defined(__SANITIZE_ADDRESS__)
    // Keep the EGL driver loaded so leak reports attribute its never-freed
    // allocations to it (suppressed in tests/lsan.supp), not to an unloaded module.
    dlopen("libEGL.so.1", RTLD_NOW | RTLD_NODELETE);
#endif
    return gameMain(argc, argv);
}
