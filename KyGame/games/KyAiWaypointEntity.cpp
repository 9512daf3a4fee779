/*
 * Holds one gate of the course: its geometry, its flags and the chance of taking each of two
 * successors. The constructor exposes the fields as properties and script connections; once the
 * project has supplied their values, onPostLoad() normalises the chances and hands the gate to the
 * track manager. Points and axes are worked out from the world transform on each call, so they
 * follow the entity when it moves. After loading, script changes to the chances go through
 * setBranchProbabilities(), which also updates the track's sectors, and the layout component calls
 * back into drawLayout().
 */
#include "KyAiWaypointEntity.h"

#include "Ky3dLayoutComponent.h"
#include "Ky3dLayoutDrawParams.h"
#include "KyBasicProperty.h"
#include "KyCamera.h"
#include "KyColor.h"
#include "KyLayoutDraw.h"
#include "KyMatrix.h"
#include "KyParams.h"
#include "KyScriptComponent.h"
#include "KyTrackManager.h"
#include "KyTrackSector.h"
#include "KyTransformComponent.h"

#include <algorithm>
#include <new>

const KyTypeRecord KyAiWaypointEntity::kTypeRecord{"KyAiWaypointEntity", &KyEntity::kTypeRecord};

KyEntity* KyAiWaypointEntity::create(const char*) { return new (std::nothrow) KyAiWaypointEntity(); }

KyAiWaypointEntity::KyAiWaypointEntity() : KyEntity(0) {
    m_layout = addComponent(new Ky3dLayoutComponent(this));
    m_layout->drawFunction = [this](const Ky3dLayoutDrawParams& p) { drawLayout(p); };
    // A box one unit wide and high with no depth along Y, centred on X; an X scale of 20 stretches
    // it from -10 to 10, the same ends getLeftPoint() and getRightPoint() give.
    m_layout->setLocalBounds(KyAabb{{-0.5f, 0.0f, 0.0f}, {0.5f, 0.0f, 1.0f}});
    m_script = addComponent(new KyScriptComponent(this, 150, true));

    KyProperties& p = getProperties();
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Left/Right Ratio", m_ratio));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Speed Hint", m_speedHint));
    p.add(new KyBasicProperty<bool, KyProperty::kBool>("Start", m_start));
    p.add(new KyBasicProperty<bool, KyProperty::kBool>("CheckPoint", m_checkPoint));
    p.add(new KyBasicProperty<bool, KyProperty::kBool>("LapPoint", m_lapPoint));
    p.add(new KyBasicProperty<bool, KyProperty::kBool>("Finish", m_finish));
    p.add(new KyBasicProperty<bool, KyProperty::kBool>("Allow Recovery", m_allowRecovery));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("CheckPoint Width", m_checkPointWidth));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("CheckPoint Height", m_checkPointHeight));
    // These are weights and needn't add up to 1, since onPostLoad() normalises them.
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Branch A Probability", m_branchA));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Branch B Probability", m_branchB));

    m_nextA = m_script->addRef("NextA", &KyAiWaypointEntity::kTypeRecord);
    m_nextB = m_script->addRef("NextB", &KyAiWaypointEntity::kTypeRecord);

    m_script->addInputPlug("UpdateBranchProbabilities", KyParamDecl(), [this](const KyParams& params) {
        KyParams::KyAccessor in(params);
        const bool useA = in.verifyNextType(KyParams::kBool) ? in.getBool() : false;
        const bool useB = in.verifyNextType(KyParams::kBool) ? in.getBool() : false;
        const float a = in.verifyNextType(KyParams::kFloat) ? in.getFloat() : 0.0f;
        const float b = in.verifyNextType(KyParams::kFloat) ? in.getFloat() : 0.0f;
        // An unused branch keeps its present share. With shares 0.5 and 0.5, useA true and a =
        // 1.5, the pair 1.5 and 0.5 becomes 0.75 and 0.25.
        setBranchProbabilities(useA ? a : m_branchA, useB ? b : m_branchB);
        return KyRetVal::none();
    });
    m_script->addInputPlug("AllowRecovery", KyParamDecl(), [this](const KyParams&) {
        m_allowRecovery = true;
        return KyRetVal::none();
    });
    m_script->addInputPlug("DisallowRecovery", KyParamDecl(), [this](const KyParams&) {
        m_allowRecovery = false;
        return KyRetVal::none();
    });
}

void KyAiWaypointEntity::normaliseProbabilities() {
    // Both 0 gives NaN on purpose: no weighted choice then succeeds and the
    // AI falls back to the first successor.
    const float sum = m_branchA + m_branchB;
    // Both divide by the same sum taken beforehand: 3 and 1 give 0.75 and 0.25.
    m_branchA /= sum;
    m_branchB /= sum;
}

void KyAiWaypointEntity::onPostLoad() {
    // Normalising comes first so that the manager is handed shares, not the raw weights.
    normaliseProbabilities();
    if (KyTrackManager* track = KyTrackManager::instance()) track->addWaypoint(this);
}

KyVector3 KyAiWaypointEntity::getAxisX() const { return getTransform()->getWorldTransform().getRow(0).normalized(); }
KyVector3 KyAiWaypointEntity::getAxisY() const { return getTransform()->getWorldTransform().getRow(1).normalized(); }

KyVector3 KyAiWaypointEntity::getLeftPoint() const {
    const KyTransformComponent* t = getTransform();
    return t->getWorldPosition() - getAxisX() * (t->getWorldScale().x * 0.5f);
}

KyVector3 KyAiWaypointEntity::getRightPoint() const {
    const KyTransformComponent* t = getTransform();
    return t->getWorldPosition() + getAxisX() * (t->getWorldScale().x * 0.5f);
}

KyVector3 KyAiWaypointEntity::getLinePoint() const {
    const KyTransformComponent* t = getTransform();
    // A ratio of -1 gives the left end, 0 the centre and 1 the right end; at X scale 20, 0.5 lies
    // 5 units right of centre. It is not clamped here.
    return t->getWorldPosition() + getAxisX() * (t->getWorldScale().x * m_ratio * 0.5f);
}

float KyAiWaypointEntity::getCheckPointWidth() const {
    // The gate's own width is the lower limit: at X scale 20, a property of 1 gives 20 and one of
    // 30 gives 30.
    return std::max(getTransform()->getWorldScale().x, m_checkPointWidth);
}

float KyAiWaypointEntity::getCheckPointHeight() const {
    return std::max(getTransform()->getWorldScale().y, m_checkPointHeight);
}

KyAiWaypointEntity* KyAiWaypointEntity::getNextA() const { return m_nextA->getRefEntity<KyAiWaypointEntity>(); }
KyAiWaypointEntity* KyAiWaypointEntity::getNextB() const { return m_nextB->getRefEntity<KyAiWaypointEntity>(); }

void KyAiWaypointEntity::setBranchProbabilities(float a, float b) {
    KyAiWaypointEntity* nextA = getNextA();
    KyAiWaypointEntity* nextB = getNextB();
    if (!nextA || !nextB) return;
    m_branchA = a;
    m_branchB = b;
    normaliseProbabilities();
    KyTrackManager* track = KyTrackManager::instance();
    // The new shares are kept even when no track manager exists to receive them.
    if (!track) return;
    KyArray<KyTrackSector*> changed;
    track->getSectorsAtWaypoint(*nextA, changed);
    for (KyTrackSector* s : changed) s->branchProbability = m_branchA;
    // The second query is relied on to append: with 2 sectors found for NextA and 3 for NextB,
    // firstB is 2 and indices 2 to 4 get B's share, while the whole array serves the single
    // notification.
    const int32_t firstB = changed.size();
    track->getSectorsAtWaypoint(*nextB, changed);
    for (int32_t i = firstB; i < changed.size(); ++i) changed[i]->branchProbability = m_branchB;
    track->notifyBranchProbabilitiesChanged(changed);
}

void KyAiWaypointEntity::drawLayout(const Ky3dLayoutDrawParams& params) {
    if (!params.camera) return;
    const KyLayoutDraw::Hooks& draw = KyLayoutDraw::hooks();
    const KyMatrix& world = getTransform()->getWorldTransform();
    const KyMatrix& viewProjection = params.camera->getViewProjection();
    const KyVector3 scale = getTransform()->getWorldScale();
    const KyVector3 light{0.0f, 0.0f, -1.0f};
    const KyAabb& bounds = m_layout->getLocalBounds();
    // The world transform already carries the scale; the layout box is drawn
    // in the unscaled gate frame.
    KyMatrix unscaled = world;
    // Replaces the axes by unit vectors but keeps the translation, so that scaled() can apply a
    // size of its own instead of the entity's.
    unscaled.setRow(0, getAxisX(), 0.0f);
    unscaled.setRow(1, getAxisY(), 0.0f);
    unscaled.setRow(2, world.getRow(2).normalized(), 0.0f);
    auto scaled = [&](float sx, float sy, float sz) {
        KyMatrix m;
        m[0][0] = sx;
        m[1][1] = sy;
        m[2][2] = sz;
        return m * unscaled;
    };
    if (params.draw)
        draw.drawAabbSolid(KyColor(255, 255, 255, 128).toWord(), bounds.min, bounds.max, scaled(scale.x, scale.y, scale.z),
                           viewProjection, light);
    auto corridor = [&](const KyAiWaypointEntity* next, uint32_t color) {
        // One end that forbids recovery is enough to turn all three lines red, whatever colour was
        // passed.
        if (!m_allowRecovery || !next->isRecoveryAllowed()) color = KyColor(255, 0, 0, 255).toWord();
        draw.drawLine3d(color, getLinePoint(), next->getLinePoint(), viewProjection);
        draw.drawLine3d(color, getRightPoint(), next->getRightPoint(), viewProjection);
        draw.drawLine3d(color, getLeftPoint(), next->getLeftPoint(), viewProjection);
    };
    if (const KyAiWaypointEntity* a = getNextA())
        corridor(a, (params.draw ? KyColor(255, 255, 0, 255) : KyColor(255, 255, 255, 255)).toWord());
    if (const KyAiWaypointEntity* b = getNextB()) corridor(b, KyColor(255, 255, 255, 255).toWord());
    // A gate that is only a lap point gets no green box. The Y factor of 1 has no effect, as the
    // bounds are flat along Y.
    if (m_start || m_checkPoint || m_finish)
        draw.drawAabbSolid(KyColor(128, 255, 128, 128).toWord(), bounds.min, bounds.max,
                           scaled(getCheckPointWidth(), 1.0f, getCheckPointHeight()), viewProjection, light);
}
