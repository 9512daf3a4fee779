/*
 * Runs the normal, reflection and shadow passes over one tree of drawable components. draw and
 * drawEntityType each build a policy on the stack and share drawView, which gathers lights, calls
 * the composer hook, collects the planes and culls; drawShadow culls with the planes it is given.
 * The tree hands surviving leaves to the policy, which checks zones and flags before calling the
 * component's callback. update and remove act only on components that add has given a leaf, and
 * the counters run until tickStats clears them.
 */
#include "Ky3dDrawManager.h"

#include "Ky3dDrawComponent.h"
#include "KyCamera.h"
#include "KyEntity.h"
#include "KyGfxDrawParams.h"
#include "KyGfxDrawShadowParams.h"
#include "KyGfxUtil.h"
#include "KyLightManager.h"
#include "KyTickManager.h"

#include <cstring>

namespace {
constexpr const char* kDrawManagerWhat = "Ky3dDrawManager";

// A component passes when it shares at least one zone bit with the view: p.second 6 (zones 1 and
// 2) meets zoneMask 4 but not zoneMask 1. A view with p.flag set needs reflect on top of draw, not
// instead of it. The callback is tested too, because calling an empty std::function throws.
bool drawPolicyAllows(const KyGfxDrawParams& p, const Ky3dDrawComponent& c) {
    return (uint32_t(p.second) & c.zoneMask) != 0 && (!p.flag || c.reflect) && c.draw && bool(c.drawFunction);
}

// Compares names from the entity's own type up through its parents, so a derived type matches its
// base's name; a null entity matches nothing.
bool entityIsOfType(const KyEntity* entity, const char* typeName) {
    for (const KyTypeRecord* r = entity ? entity->getTypeRecord() : nullptr; r; r = r->parent)
        if (std::strcmp(r->className, typeName) == 0) return true;
    return false;
}

class KyDrawPolicy final : public KyAabbTree::Policy {
public:
    explicit KyDrawPolicy(const KyGfxDrawParams& params) : m_params(params) {}
    void process(KyAabbTree::Node* leaf) override {
        ++processed;
        // The cast relies on add storing the component itself as the leaf's data.
        Ky3dDrawComponent* c = static_cast<Ky3dDrawComponent*>(leaf->getData());
        if (!drawPolicyAllows(m_params, *c)) return;
        c->drawFunction(m_params);
        if (Ky3dDrawManager::showAabbs && m_params.camera)
            if (KyGfxUtil* util = KyGfxUtil::instance())
                util->drawAabbLines(KyColor{255, 255, 0, 255}, c->getBounds(), m_params.camera->getViewProjection());
    }
    uint32_t processed = 0;

private:
    const KyGfxDrawParams& m_params;
};

class KyDrawEntityTypePolicy final : public KyAabbTree::Policy {
public:
    KyDrawEntityTypePolicy(const KyGfxDrawParams& params, const char* type) : m_params(params), m_type(type) {}
    void process(KyAabbTree::Node* leaf) override {
        ++processed;
        Ky3dDrawComponent* c = static_cast<Ky3dDrawComponent*>(leaf->getData());
        if (!drawPolicyAllows(m_params, *c) || !entityIsOfType(c->getOwner(), m_type)) return;
        c->drawFunction(m_params);
    }
    uint32_t processed = 0;

private:
    const KyGfxDrawParams& m_params;
    const char* m_type;
};

class KyDrawShadowPolicy final : public KyAabbTree::Policy {
public:
    explicit KyDrawShadowPolicy(const KyGfxDrawShadowParams& params) : m_params(params) {}
    void process(KyAabbTree::Node* leaf) override {
        ++processed;
        Ky3dDrawComponent* c = static_cast<Ky3dDrawComponent*>(leaf->getData());
        if ((m_params.zoneMask & c->zoneMask) == 0 || !c->shadow || !c->drawShadowFunction) return;
        c->drawShadowFunction(m_params);
    }
    uint32_t processed = 0;

private:
    const KyGfxDrawShadowParams& m_params;
};
}  // namespace

Ky3dDrawManager::Hooks& Ky3dDrawManager::hooks() {
    static Hooks h;
    return h;
}

Ky3dDrawManager::Ky3dDrawManager() { m_zoneMaskSources.reserve(8); }

Ky3dDrawManager::~Ky3dDrawManager() {
    if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandlers(this);
    m_tree.clear();
}

void Ky3dDrawManager::postInit() {
    if (KyTickManager* ticks = KyTickManager::instance()) {
        ticks->registerHandler(this, &Ky3dDrawManager::tickStats, KyTickPhase::Final);
        m_tickRegistered = true;
    }
}

void Ky3dDrawManager::release() {
    if (!m_tickRegistered) return;
    if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandlers(this);
    m_tickRegistered = false;
}

void Ky3dDrawManager::add(Ky3dDrawComponent* component) {
    KY_ASSERT_OWNER_THREAD(m_threadCheck, kDrawManagerWhat);
    component->m_leaf = m_tree.insert(component->m_bounds, component);
}

void Ky3dDrawManager::remove(Ky3dDrawComponent* component) {
    KY_ASSERT_OWNER_THREAD(m_threadCheck, kDrawManagerWhat);
    if (!component->m_leaf) return;
    m_tree.remove(component->m_leaf);
    component->m_leaf = nullptr;
}

void Ky3dDrawManager::update(Ky3dDrawComponent* component) {
    KY_ASSERT_OWNER_THREAD(m_threadCheck, kDrawManagerWhat);
    if (component->m_leaf) m_tree.update(component->m_leaf, component->m_bounds);
}

// processed refers to the policy's own counter and is read after the cull; taken by value it would
// still be 0. With 10 leaves of which 3 reach the policy, passed grows by 3 and rejected by 7.
void Ky3dDrawManager::drawView(const KyGfxDrawParams& params, KyAabbTree::Policy& policy, const uint32_t& processed) {
    KY_ASSERT_OWNER_THREAD(m_threadCheck, kDrawManagerWhat);
    if (KyLightManager* lights = KyLightManager::instance()) lights->gatherLights(params);
    hooks().composerView(params);
    // Room for the camera's six planes and the clip plane. With neither, count stays 0 and the
    // tree passes every leaf to the policy.
    KyVector4 planes[7];
    int count = 0;
    if (params.camera)
        for (int i = 0; i < 6; ++i) planes[count++] = params.camera->getPlanes()[i];
    if (params.flag) planes[count++] = params.clipPlane;
    m_tree.cullPlanes(planes, count, policy);
    m_drawPassed += processed;
    m_drawRejected += uint32_t(m_tree.getLeafCount()) - processed;
}

void Ky3dDrawManager::draw(const KyGfxDrawParams& params) {
    KyDrawPolicy policy(params);
    drawView(params, policy, policy.processed);
}

void Ky3dDrawManager::drawEntityType(const KyGfxDrawParams& params, const char* entityType) {
    KyDrawEntityTypePolicy policy(params, entityType);
    drawView(params, policy, policy.processed);
}

void Ky3dDrawManager::drawShadow(const KyGfxDrawShadowParams& params) {
    KY_ASSERT_OWNER_THREAD(m_threadCheck, kDrawManagerWhat);
    KyDrawShadowPolicy policy(params);
    int count = params.planeCount;
    if (count < 0) count = 0;
    if (count > KyGfxDrawShadowParams::kMaxPlanes) count = KyGfxDrawShadowParams::kMaxPlanes;
    m_tree.cullPlanes(params.planes, count, policy);
    m_shadowPassed += policy.processed;
    m_shadowRejected += uint32_t(m_tree.getLeafCount()) - policy.processed;
}

uint32_t Ky3dDrawManager::getZoneMask(const KyCamera& camera) const {
    uint32_t mask = 0;
    for (KyZoneMaskIF* source : m_zoneMaskSources) mask |= source->getZoneMask(camera);
    // A mask of 0 would hide everything, since the zone test needs a shared bit, so it becomes all
    // zones.
    return mask == 0 ? 0xFFFFFFFFu : mask;
}

void Ky3dDrawManager::addZoneMask(KyZoneMaskIF* source) { m_zoneMaskSources.push_back(source); }

void Ky3dDrawManager::removeZoneMask(KyZoneMaskIF* source) {
    const int32_t n = m_zoneMaskSources.size();
    for (int32_t i = 0; i < n; ++i) {
        if (m_zoneMaskSources[i] != source) continue;
        // Order does not matter to the OR, so the gap is filled from the end: removing A from A,
        // B, C leaves C, B. Only the first match goes, so a source added twice needs two removals.
        if (i != n - 1) m_zoneMaskSources[i] = m_zoneMaskSources[n - 1];
        m_zoneMaskSources.resize(n - 1);
        return;
    }
}

void Ky3dDrawManager::tickStats(float) {
    // The statistics page is never shown in this system; the counters are
    // still kept per frame.
    m_drawPassed = 0;
    m_drawRejected = 0;
    m_shadowPassed = 0;
    m_shadowRejected = 0;
}
