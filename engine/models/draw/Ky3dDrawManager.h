#pragma once
// Decides which drawable entities take part in each 3D pass. Every shown
// Ky3dDrawComponent is a leaf of its AABB tree. For each view of the normal,
// water-reflection and shadow passes the frame composer calls draw (or
// drawEntityType, drawShadow); the manager culls the tree against the view's
// planes and calls, through a policy, the callbacks of the surviving
// components that the pass, the zones and their flags allow.
//
// Before culling a normal or reflection view it lets the light manager
// gather that view's dynamic lights and calls the composer's per-view hook.
// Counters of passed and rejected leaves accumulate over a frame and are
// reset by the "Final" tick; a leaf that survives culling but fails a
// policy's conditions still counts as passed. Main thread only.
#include "KyAabbTree.h"
#include "KyArray.h"
#include "KyHook.h"
#include "KySystemComponent.h"
#include "KyThreadCheck.h"

#include <cstdint>

class Ky3dDrawComponent;
class KyCamera;
struct KyGfxDrawParams;
struct KyGfxDrawShadowParams;

class Ky3dDrawManager : public KySystemComponentT<Ky3dDrawManager> {
public:
    static constexpr const char* kComponentName = "Ky3dDrawManager";

    // A source of zone masks: the zones a camera is in (bit n = zone n).
    class KyZoneMaskIF {
    public:
        virtual ~KyZoneMaskIF() = default;
        virtual uint32_t getZoneMask(const KyCamera& camera) = 0;
    };

    // Filled by the layers above. composerView: the frame composer's
    // per-view hook, called with each normal or reflection view's
    // parameters before it is culled (empty in this game).
    struct Hooks {
        KyHook<void(const KyGfxDrawParams&)> composerView{"Ky3dDrawManager.composerView"};
    };
    static Hooks& hooks();

    // Development switch "3dDrawManager/Show AABBs": the normal draw
    // outlines every drawn component's bounds.
    inline static bool showAabbs = false;

    Ky3dDrawManager();
    ~Ky3dDrawManager() override;

    bool init() { return true; }
    // Registers tickStats in "Final".
    void postInit() override;
    void release() override;
    const char* getComponentName() const override { return kComponentName; }

    void add(Ky3dDrawComponent* component);
    void remove(Ky3dDrawComponent* component);
    void update(Ky3dDrawComponent* component);

    // One normal or reflection view (params.flag set: reflection, whose clip
    // plane joins the camera's six planes).
    void draw(const KyGfxDrawParams& params);
    // The same, only for components whose owner is of that entity type or
    // derives from it.
    void drawEntityType(const KyGfxDrawParams& params, const char* entityType);
    void drawShadow(const KyGfxDrawShadowParams& params);

    // OR of every source's mask; all zones (-1) with no sources or when the
    // OR is 0.
    uint32_t getZoneMask(const KyCamera& camera) const;
    void addZoneMask(KyZoneMaskIF* source);
    // The last source takes the removed one's place; unknown sources change
    // nothing.
    void removeZoneMask(KyZoneMaskIF* source);
    const KyArray<KyZoneMaskIF*>& getZoneMaskSources() const { return m_zoneMaskSources; }

    // Prints the statistics page when shown, then resets the counters.
    void tickStats(float step);

    int32_t getComponentCount() const { return m_tree.getLeafCount(); }
    uint32_t getDrawPassed() const { return m_drawPassed; }
    uint32_t getDrawRejected() const { return m_drawRejected; }
    uint32_t getShadowPassed() const { return m_shadowPassed; }
    uint32_t getShadowRejected() const { return m_shadowRejected; }

private:
    void drawView(const KyGfxDrawParams& params, KyAabbTree::Policy& policy, const uint32_t& processed);

    KyAabbTree m_tree;
    uint32_t m_drawPassed = 0;
    uint32_t m_drawRejected = 0;
    uint32_t m_shadowPassed = 0;
    uint32_t m_shadowRejected = 0;
    KyArray<KyZoneMaskIF*> m_zoneMaskSources;
    bool m_tickRegistered = false;
    KyThreadCheck m_threadCheck;
};
