#pragma once
// Base of the trigger volumes. While active it is registered with the
// trigger manager, which asks it once per frame to compare every matching
// instigator's previous and current position with its shape; a crossing
// fires "OnEnter" or "OnExit" with the instigator's entity. No list of who
// is inside is kept. "Trigger Type" names the instigator kind it reacts to
// (its mask follows at the next load).
#include "KyArray.h"
#include "KyEntity.h"
#include "KyTriggerManager.h"

#include <string>

class Ky3dLayoutComponent;
class KyScriptComponent;
struct Ky3dLayoutDrawParams;

class KyTriggerEntity : public KyEntity {
public:
    using Instigator = KyTriggerManager::Instigator;

    static const KyTypeRecord kTypeRecord;

    explicit KyTriggerEntity(uint32_t flags);
    ~KyTriggerEntity() override;

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void onLoadFinished() override { updateInstigatorMask(); }
    void onPostLoad() override;
    void onPreRelease() override;

    // Compares each record whose mask meets this trigger's mask.
    virtual void testInstigators(const KyArray<Instigator>& records) = 0;
    virtual void drawDebug() = 0;
    // Fires "OnEnter" or "OnExit" with the entity (null is passed as hash 0).
    virtual void onTrigger(KyEntity* instigator, bool entering);
    virtual void drawLayout(const Ky3dLayoutDrawParams& params) = 0;

    void activate();
    void deactivate();
    void updateInstigatorMask();

    bool isActive() const { return m_active; }
    uint32_t getInstigatorMask() const { return m_instigatorMask; }
    const std::string& getTriggerType() const { return m_triggerType; }
    KyScriptComponent* getScript() const { return m_script; }
    Ky3dLayoutComponent* getLayout() const { return m_layout; }

protected:
    // The shape's frame: the owner's world axes and origin without scale,
    // and its world scale (half extents / radius).
    struct Frame {
        KyVector3 x, y, z, origin, scale;
    };
    Frame getFrame() const;
    bool matches(const Instigator& r) const { return (r.mask & m_instigatorMask) != 0; }
    // onTrigger for the record's owner; false when this trigger was
    // destroyed by the handlers and the test must stop at once.
    bool report(const Instigator& r, bool entering);
    // The solid layout box over the layout bounds, scaled by the world scale.
    void drawLayoutBox(const Ky3dLayoutDrawParams& params);

    static float boxDistance(const Frame& f, const KyVector3& p, float radius);

private:
    bool m_initiallyActive = true;
    std::string m_triggerType;
    uint32_t m_instigatorMask = 1;
    bool m_active = false;
    Ky3dLayoutComponent* m_layout;
    KyScriptComponent* m_script;
};
