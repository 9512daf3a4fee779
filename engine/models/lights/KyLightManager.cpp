/*
 * Keeps the lit lights in a bounding-box tree and turns them into short lists of records, one per
 * buffer, viewport and pass. While a view is submitted, gatherLights culls the tree and fills the
 * submit buffer's list; swapBuffers then exchanges the buffers, and getLights reads the draw
 * buffer's list to light one model. Both sides find their list by decoding a sort key with the
 * same two helpers, so the key state has to be set for the view before gathering. Changes to the
 * tree and gathering belong to one owner thread.
 */
#include "KyLightManager.h"

#include "KyCamera.h"
#include "KyDrawManager.h"
#include "KyDynamicLight.h"
#include "KyGfxDrawParams.h"
#include "KyGfxSort.h"
#include "KyViewportManager.h"

#include <cmath>

namespace {
constexpr const char* kLightManagerWhat = "KyLightManager";

// Appends the lights a view may use, in tree order.
class KyGatherLightsPolicy final : public KyAabbTree::Policy {
public:
    KyGatherLightsPolicy(KyArray<KyDynamicLightRecord>& list, uint32_t viewportBit, bool reflection,
                         const KyVector3& eye)
        : m_list(list), m_viewportBit(viewportBit), m_reflection(reflection), m_eye(eye) {}

    // The reflection test drops a light only in a reflection pass that it does not opt into; a
    // normal pass takes both kinds. The default draw distance of FLT_MAX squares to infinity, so
    // such a light passes at any finite distance.
    void process(KyAabbTree::Node* leaf) override {
        const KyDynamicLight* light = static_cast<const KyDynamicLight*>(leaf->getData());
        if ((uint32_t(light->viewportMask) & m_viewportBit) == 0) return;
        if ((light->reflecting && m_reflection) != m_reflection) return;
        // Measured from the eye to the light, not to what it lights.
        if (!(distanceSquared(light->position, m_eye) < light->drawDistance * light->drawDistance)) return;
        // Stores a copy, so a light that is changed, disabled or destroyed after the gather does
        // not disturb a list still being drawn.
        m_list.push_back(light->getRecord());
    }

private:
    KyArray<KyDynamicLightRecord>& m_list;
    uint32_t m_viewportBit;
    bool m_reflection;
    KyVector3 m_eye;
};
}  // namespace

KyLightManager::KyLightManager() {
    for (auto& list : m_lightLists) list.reserve(8);
    if (KyDrawManager* draw = KyDrawManager::instance()) draw->registerHandler(this, &KyLightManager::drawDebug);
}

KyLightManager::~KyLightManager() {
    if (KyDrawManager* draw = KyDrawManager::instance()) draw->unregisterHandler(this);
    m_lightTree.clear();
}

int KyLightManager::passOfKey(uint64_t key) {
    // The queue's reflection layer is 0 in the water-reflection pass.
    return (key & KyGfxSortKey::kReflectionMask) ? 0 : 1;
}

int KyLightManager::viewportOfKey(uint64_t key) {
    return int((key & KyGfxSortKey::kViewportMask) >> KyGfxSortKey::kViewportShift);
}

void KyLightManager::addLight(KyDynamicLight* light) {
    KY_ASSERT_OWNER_THREAD(m_threadCheck, kLightManagerWhat);
    // The leaf holds a plain pointer that the gather policy casts back, so the light must be
    // removed before it dies. A second insert would lose the first leaf; the flag in
    // KyDynamicLight::enable prevents that.
    light->m_treeLeaf = m_lightTree.insert(light->m_bounds, light);
}

void KyLightManager::removeLight(KyDynamicLight* light) {
    KY_ASSERT_OWNER_THREAD(m_threadCheck, kLightManagerWhat);
    if (!light->m_treeLeaf) return;
    m_lightTree.remove(light->m_treeLeaf);
    light->m_treeLeaf = nullptr;
}

void KyLightManager::updateLight(KyDynamicLight* light) {
    KY_ASSERT_OWNER_THREAD(m_threadCheck, kLightManagerWhat);
    if (light->m_treeLeaf) m_lightTree.update(light->m_treeLeaf, light->m_bounds);
}

void KyLightManager::gatherLights(const KyGfxDrawParams& params) {
    KY_ASSERT_OWNER_THREAD(m_threadCheck, kLightManagerWhat);
    // Room for the six camera planes and the clip plane of a reflection pass.
    KyVector4 planes[7];
    int planeCount = 0;
    if (params.camera) {
        const KyVector4* camPlanes = params.camera->getPlanes();
        for (int i = 0; i < 6; ++i) planes[planeCount++] = camPlanes[i];
    }
    const bool reflection = params.flag;
    if (reflection) planes[planeCount++] = params.clipPlane;

    const KyGfxSort* sort = KyGfxSort::instance();
    // Without a sorter the key is 0, and getLights falls back to the same value, so both still
    // meet at the same list. The key picks the list while params.flag picks the filter, so the two
    // must describe the same pass.
    const uint64_t key = sort ? sort->getKeyState() : 0;
    const int viewport = viewportOfKey(key);
    KyArray<KyDynamicLightRecord>& list = m_lightLists[listIndex(m_submitBuffer, viewport, passOfKey(key))];
    // Cleared before the early return, or an empty tree would leave the lights of an earlier frame
    // in the list.
    list.clear();
    if (m_lightTree.getLeafCount() == 0) return;
    KyGatherLightsPolicy policy(list, 1u << viewport, reflection, params.eye);
    m_lightTree.cullPlanes(planes, planeCount, policy);
}

void KyLightManager::swapBuffers() {
    // Flipping both indices keeps them different as long as they started different, so gathering
    // does not write a list being drawn.
    m_submitBuffer ^= 1;
    m_drawBuffer ^= 1;
}

void KyLightManager::getLights(const KyVector3& position, KyDynamicLightSet& out) const {
    const KyGfxSort* sort = KyGfxSort::instance();
    const uint64_t key = sort ? sort->getRenderKey() : 0;
    computeLights(m_lightLists[listIndex(m_drawBuffer, viewportOfKey(key), passOfKey(key))], position, out);
}

// Takes the first lights in list order that reach the point, not the nearest or brightest. A light
// that is skipped uses up no slot.
void KyLightManager::computeLights(const KyArray<KyDynamicLightRecord>& list, const KyVector3& p,
                                   KyDynamicLightSet& out) {
    out = KyDynamicLightSet{};
    int n = 0;
    for (const KyDynamicLightRecord& r : list) {
        if (n >= kMaxLightsPerDraw) break;
        const KyVector3 d = p - r.position.xyz();
        const float dist2 = d.x * d.x + d.y * d.y + d.z * d.z;
        // Compares squares, so lights out of range cost no square root.
        if (dist2 >= r.falloffMax * r.falloffMax) continue;
        KyVector3 u;
        float a = 1.0f;
        if (dist2 > 0.0f) {
            const float dist = std::sqrt(dist2);
            u = d * (1.0f / dist);
            const float c = u.x * r.direction.x + u.y * r.direction.y + u.z * r.direction.z;
            if (c <= r.cosOuter) continue;
            // Fades linearly over the range: with limits 30 and 50, a distance of 40 gives 10 / 20
            // = 0.5.
            if (dist > r.falloffMin) a = (r.falloffMax - dist) / (r.falloffMax - r.falloffMin);
            // Both differences are negative here, so the ratio lies between 0 and 1: outer 0.5,
            // inner 0.7 and c 0.6 give 0.5. It multiplies the range fade, so 0.5 and 0.5 leave
            // 0.25.
            if (c < r.cosInner) a *= (r.cosOuter - c) / (r.cosOuter - r.cosInner);
        } else {
            // A point exactly at the light has no direction from it: it gets
            // the light's axis at full strength rather than 0/0.
            u = r.direction.xyz();
        }
        out.directions[n] = KyVector4(u, 0.0f);
        out.colors[n] = r.diffuseColor * a;
        ++n;
    }
}

void KyLightManager::drawDebug() {
    if (!drawDynamicLights) return;
    KyGfxSort* sort = KyGfxSort::instance();
    const KyViewportManager* viewports = KyViewportManager::instance();
    if (!sort || !viewports) return;
    sort->setFullScreenLayer(KyGfxSortFullScreenLayer::Game);
    sort->setViewportLayer(KyGfxSortViewportLayer::World);
    sort->setReflectionLayer(0);
    // Viewports from kViewports on have no light lists, so the loop stops there.
    for (int v = 0; v < viewports->getViewportCount() && v < kViewports; ++v) {
        sort->setViewport(v);
        const KyMatrix& viewProj = viewports->getViewport(v).camera.getViewProjection();
        for (const KyDynamicLightRecord& r : m_lightLists[listIndex(m_submitBuffer, v, 1)])
            KyDynamicLight::drawShape(r, viewProj);
    }
    // The sort state is shared, so it is set to the Begin layers and viewport 0 to keep later
    // draws from inheriting the debug settings.
    sort->setFullScreenLayer(KyGfxSortFullScreenLayer::Begin);
    sort->setViewport(0);
    sort->setReflectionLayer(0);
    sort->setViewportLayer(KyGfxSortViewportLayer::Begin);
}
