#pragma once
// Counts the viewport cameras whose eye is inside the box given by the
// entity's world transform and scale, once per frame in the tick phase
// "Triggers", from post-load to pre-release: "OnEnter" when the first camera
// comes in, "OnExit" when the last one has left. The viewports are read
// through a hook that the viewport manager installs; without it no camera
// exists.
#include "KyEntity.h"

class Ky3dLayoutComponent;
class KyCamera;
class KyScriptComponent;
struct Ky3dLayoutDrawParams;

class KyCameraBoxCounterEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create();

    struct Viewports {
        int32_t (*getViewportCount)() = nullptr;
        // Index from 0; null for an index without a camera.
        const KyCamera* (*getViewportCamera)(int32_t index) = nullptr;
    };
    static Viewports& viewports();

    KyCameraBoxCounterEntity();
    // Leaves the tick table when destroyed while post-loaded.
    ~KyCameraBoxCounterEntity() override;

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void onPostLoad() override;
    void onPreRelease() override;

    void tick(float step);
    int32_t getCount() const { return m_count; }

private:
    void drawLayout(const Ky3dLayoutDrawParams& params);

    int32_t m_count = 0;
    Ky3dLayoutComponent* m_layout;
    KyScriptComponent* m_script;
};
