#pragma once
// The profiler's registration point: named scopes opened and closed around
// work. This platform records nothing.
#include "KySystemComponent.h"

#include <cstdint>

class KyDevProfile final : public KySystemComponentT<KyDevProfile> {
public:
    static constexpr const char* kComponentName = "KyDevProfile";

    bool init() { return true; }
    void beginScope(const char* /*name*/) {}
    void endScope() {}
    void beginFrame() {}
    void endFrame() {}
    void addCounter(const char* /*name*/, int32_t /*value*/) {}
};

// Opens a scope for its lifetime.
class KyDevProfileScope {
public:
    explicit KyDevProfileScope(const char* name) {
        if (KyDevProfile* p = KyDevProfile::instance()) p->beginScope(name);
    }
    ~KyDevProfileScope() {
        if (KyDevProfile* p = KyDevProfile::instance()) p->endScope();
    }
    KyDevProfileScope(const KyDevProfileScope&) = delete;
    KyDevProfileScope& operator=(const KyDevProfileScope&) = delete;
};
