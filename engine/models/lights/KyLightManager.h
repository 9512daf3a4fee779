#pragma once
// The engine's light service: the scene's two default lights (ambient and
// sun, plain data the light entities write and the composer sends to the
// shaders once per viewport) and the dynamic lights, kept in an AABB tree.
//
// Every view the 3D draw manager draws gathers the lit dynamic lights in its
// frustum into a per-view list (gatherLights, main thread). Drawn models ask
// for the lights at their centre on the drawing thread (getLights). The
// lists are double-buffered: the main thread fills the submit set while the
// drawing side reads the draw set; the render-command queue's frame hand-off
// swaps them (swapBuffers) while the render thread is idle, so no lock is
// needed.
//
// The view a list belongs to comes from the queue's sort key: viewport bits
// 55..57 and the reflection-layer bit (0 the water-reflection pass, 1 normal
// drawing), the current key state when gathering, the key of the command
// being executed when querying.
#include "KyAabbTree.h"
#include "KyArray.h"
#include "KyColor.h"
#include "KyDynamicLightRecord.h"
#include "KySystemComponent.h"
#include "KyThreadCheck.h"
#include "KyVector3.h"

#include <cstdint>

class KyDynamicLight;
struct KyGfxDrawParams;

class KyLightManager : public KySystemComponentT<KyLightManager> {
public:
    static constexpr const char* kComponentName = "KyLightManager";
    static constexpr int kViewports = 8;
    static constexpr int kPasses = 2;  // 0 normal, 1 water reflection
    static constexpr int kListCount = 2 * kViewports * kPasses;
    static constexpr int kMaxLightsPerDraw = 3;

    struct KyAmbientLight {
        KyColor color{51, 51, 51, 255};
        KyColor foliageColor{128, 128, 128, 255};
    };
    struct KyDirectionalLight {
        KyVector3 position{0, 0, 500};
        KyVector3 direction{0, 0, -1};  // the direction the light travels
        KyColor frontColor{204, 204, 204, 255};
        KyColor backColor{64, 64, 64, 255};
        KyColor specularColor{255, 255, 255, 255};
        KyColor foliageColor{192, 192, 192, 255};
    };

    KyLightManager();
    ~KyLightManager() override;

    bool init() { return true; }
    const char* getComponentName() const override { return kComponentName; }

    // --- dynamic lights (main thread) ---
    void addLight(KyDynamicLight* light);
    void removeLight(KyDynamicLight* light);
    void updateLight(KyDynamicLight* light);
    // Rebuilds the submit list of the view the current sort key names from
    // the lit lights inside the view's frustum (and clip plane in a
    // reflection pass) that pass the viewport, reflection and draw-distance
    // tests, in tree order.
    void gatherLights(const KyGfxDrawParams& params);
    // The frame hand-off: the submit set becomes the draw set.
    void swapBuffers();
    // The draw handler: outlines the reflection-pass lights of every
    // viewport when drawDynamicLights is on.
    void drawDebug();

    // --- drawing thread ---
    // The first three lights of the executing view's draw list that reach
    // `position`, with their direction towards it and their weighted diffuse
    // colour; everything else zero.
    void getLights(const KyVector3& position, KyDynamicLightSet& out) const;
    // The same over a given list (the part that does not read the key).
    static void computeLights(const KyArray<KyDynamicLightRecord>& list, const KyVector3& position,
                              KyDynamicLightSet& out);

    // The list number of (buffer, viewport, pass).
    static int listIndex(int buffer, int viewport, int pass) { return (buffer * kViewports + viewport) * kPasses + pass; }
    // Pass (0 normal, 1 reflection) and viewport a sort key names.
    static int passOfKey(uint64_t key);
    static int viewportOfKey(uint64_t key);

    const KyArray<KyDynamicLightRecord>& getList(int buffer, int viewport, int pass) const {
        return m_lightLists[listIndex(buffer, viewport, pass)];
    }
    int getSubmitBuffer() const { return m_submitBuffer; }
    int getDrawBuffer() const { return m_drawBuffer; }
    const KyAabbTree& getTree() const { return m_lightTree; }

    KyAmbientLight ambientLight;
    KyDirectionalLight directionalLight;
    bool drawDynamicLights = false;  // development switch "Lighting/Draw Dynamic Lights"

private:
    KyArray<KyDynamicLightRecord> m_lightLists[kListCount];
    int m_submitBuffer = 0;
    int m_drawBuffer = 1;
    KyAabbTree m_lightTree;
    KyThreadCheck m_threadCheck;
};
