#pragma once
// The particle service as the models see it: effects created by path (group
// names and the system name separated by slashes) and released again. The
// particle subsystem installs itself through the hook; without it no effect
// is made.
#include "KyHook.h"

class KyPfxSystemInstanceIF;

class KyPfxServiceIF {
public:
    virtual ~KyPfxServiceIF() = default;
    // Null when the path names no particle system (or is empty).
    virtual KyPfxSystemInstanceIF* createSystemInstance(const char* path) = 0;
    // Null is ignored.
    virtual void releaseSystemInstance(KyPfxSystemInstanceIF* instance) = 0;

    static KyPfxServiceIF* instance() { return s_instance.get(); }
    static void setInstance(KyPfxServiceIF* service) { s_instance = service; }

private:
    inline static KyHook<KyPfxServiceIF*> s_instance{"KyPfxServiceIF.instance"};
};
