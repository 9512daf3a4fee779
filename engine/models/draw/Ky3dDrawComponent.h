#pragma once
// Makes an entity drawable in 3D: its draw callback for the normal and
// reflection passes, its draw-shadow callback for the shadow pass, its world
// bounds and zone mask. Shown components are leaves of the 3D draw manager's
// tree, which culls them per pass and calls the callbacks its policies
// allow. The "Draw", "Reflect" and "Shadow" flags are read by those policies
// every pass; changing them does not register or unregister: owners call
// show and hide. Main thread only.
#include "KyAabb.h"
#include "KyAabbTree.h"
#include "KyComponent.h"
#include "KyMatrix.h"

#include <cstdint>
#include <functional>

struct KyGfxDrawParams;
struct KyGfxDrawShadowParams;

class Ky3dDrawComponent : public KyComponent {
public:
    static const KyTypeRecord kTypeRecord;

    // Properties "Draw" (true), "Reflect" and "Shadow" in this order.
    Ky3dDrawComponent(KyEntity* owner, bool reflectDefault, bool shadowDefault);
    ~Ky3dDrawComponent() override;

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    const char* getShortName() const override { return "3dDraw"; }

    // Registers once, and only when at least one flag is set.
    void show();
    void hide();
    void updateVisibility(const KyAabb& worldBox);
    void updateVisibilityFromLocal(const KyAabb& localBox, const KyMatrix& world);

    bool isRegistered() const { return m_registered; }
    const KyAabb& getBounds() const { return m_bounds; }
    KyAabbTree::Node* getLeaf() const { return m_leaf; }

    std::function<void(const KyGfxDrawParams&)> drawFunction;
    std::function<void(const KyGfxDrawShadowParams&)> drawShadowFunction;
    bool draw = true;
    bool reflect;
    bool shadow;
    uint32_t zoneMask = 1;  // bit n: zone n

private:
    friend class Ky3dDrawManager;

    bool m_registered = false;
    KyAabbTree::Node* m_leaf = nullptr;
    KyAabb m_bounds{KyVector3(0, 0, 0), KyVector3(0, 0, 0)};
};
