#pragma once
// Base of the volumes in which boats count as out of bounds. While enabled
// the volume is registered with the out-of-bounds manager with a bounding
// sphere (centre = world position, radius = length of the scale) and its
// "Recover Time", all fixed at the moment of enabling. Main thread only.
#include "KyEntity.h"
#include "KyOutOfBoundsManager.h"

struct Ky3dLayoutDrawParams;
class Ky3dLayoutComponent;
class KyScriptComponent;

class KyOutOfBoundsBaseEntity : public KyEntity, public KyOutOfBoundsManager::KyOutOfBoundsIF {
public:
    static const KyTypeRecord kTypeRecord;

    KyOutOfBoundsBaseEntity();
    ~KyOutOfBoundsBaseEntity() override;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    // Enables when "Enabled At Start"; pre-release disables.
    void onPostLoad() override;
    void onPreRelease() override;

    // Nothing when already registered (or not).
    virtual void enable();
    virtual void disable();
    virtual void drawLayout(const Ky3dLayoutDrawParams& params) = 0;
    bool isRegistered() const { return m_registered; }
    KyScriptComponent* getScript() const { return m_script; }

    bool enabledAtStart = true;
    float recoverTime = 1.0f;

private:
    Ky3dLayoutComponent* m_layout;
    KyScriptComponent* m_script;
    bool m_registered = false;
};
