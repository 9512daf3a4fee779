#pragma once
// Base of the run-time process instances, constructed in a process-instance
// slot by their definition and held in their pattern instance's list, which
// ticks them in the byte-wise order of the process names. Main thread.
#include "KyListElement.h"

class KyPfxPatternInstance;
class KyPfxProcess;
class KyRagdollIF;

class KyPfxProcessInstance : public KyListElement<KyPfxProcessInstance> {
public:
    KyPfxProcessInstance() = default;
    KyPfxProcessInstance(const KyPfxProcessInstance&) = delete;
    KyPfxProcessInstance& operator=(const KyPfxProcessInstance&) = delete;
    virtual ~KyPfxProcessInstance() = default;

    // When the system instance starts; emitters reset their counters here.
    virtual void start() {}
    // `ui` is true for effects shown by the UI: emitters then skip their
    // distance test against the cameras.
    virtual void tick(float dt, bool ui) {
        (void)dt;
        (void)ui;
    }
    // Hands `ragdoll` (not owned; null forgets it) to a process that emits
    // from ragdoll bodies; true when this process took it.
    virtual bool setSplashRagdoll(KyRagdollIF* ragdoll) {
        (void)ragdoll;
        return false;
    }

    KyPfxPatternInstance* getPatternInstance() const { return m_patternInstance; }
    const KyPfxProcess* getProcess() const { return m_process; }
    void setPatternInstance(KyPfxPatternInstance* owner) { m_patternInstance = owner; }
    void setProcess(const KyPfxProcess* process) { m_process = process; }

private:
    KyPfxPatternInstance* m_patternInstance = nullptr;
    const KyPfxProcess* m_process = nullptr;
};
