#pragma once
// The entity's presence for trigger volumes: a mask of instigator kinds, an
// offset in the owner's local space and a radius. While enabled it is
// registered with the trigger manager, which installs its registration
// functions here; without them enabling only records the state.
#include "KyComponent.h"
#include "KyVector3.h"

#include <cstdint>

class KyInstigatorComponent : public KyComponent {
public:
    static const KyTypeRecord kTypeRecord;

    struct Registry {
        void (*addInstigator)(KyInstigatorComponent*) = nullptr;
        void (*removeInstigator)(KyInstigatorComponent*) = nullptr;
        // Current and previous world position := the position now.
        void (*snapInstigator)(KyInstigatorComponent*) = nullptr;
    };
    static Registry& registry();

    explicit KyInstigatorComponent(KyEntity* owner) : KyComponent(owner) {}
    ~KyInstigatorComponent() override;

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    const char* getShortName() const override { return "Instigator"; }

    void enable();
    void disable();
    // While registered the component is removed and added again around the
    // change, so the manager sees the new mask.
    void setMask(uint32_t mask);
    void snapPosition();

    uint32_t getMask() const { return m_mask; }
    bool isRegistered() const { return m_registered; }
    // The offset transformed by the owner's world transform.
    KyVector3 getWorldPosition() const;

    KyVector3 offset;
    float radius = 0.0f;

private:
    uint32_t m_mask = 0;
    bool m_registered = false;
};
