/*
 * Draws one part of a boat from an animated and a static model instance, and keeps the skeleton
 * and clips that pose the animated one. Both ways of loading first drop the old clips and
 * skeleton, then build a new skeleton over whatever the animated model has. Each tickPose turns
 * the steering fraction into a clip time and carries the pose through to the matrices that are
 * drawn. Picture and shadow go through the same distance choice, so equal arguments give the same
 * model. Skeleton and clips are reference counted by hand.
 */
#include "KyBoatModelSet.h"

#include "KyAnimatedModelInstance.h"
#include "KyAnimatedSkeleton.h"
#include "KyAnimation.h"
#include "KyAnimationControl.h"
#include "KyAssetFactory.h"
#include "KyGfxDrawParams.h"
#include "KyGfxDrawShadowParams.h"
#include "KyStaticModelInstance.h"
#include "KyTexture.h"

#include <algorithm>

KyBoatModelSet::KyBoatModelSet()
    : m_animated(std::make_unique<KyAnimatedModelInstance>()), m_static(std::make_unique<KyStaticModelInstance>()) {
    // Both instances keep the address of the member patch, so a later paint reaches them without
    // being handed over again.
    m_animated->shaderPatch = &m_patch;
    m_static->shaderPatch = &m_patch;
    // Faded (a see-through colour), the animated model lays its depth first.
    m_animated->depthPrePassWhenFaded = true;
}

KyBoatModelSet::~KyBoatModelSet() {
    // Clips go first because releaseClips detaches them from the skeleton, which must still be
    // alive then.
    releaseClips();
    if (m_skeleton) m_skeleton->removeRef();
}

// Gives back the one reference held on each clip. The turn clip is in the list too, so its pointer
// is only cleared; releasing it separately would drop a reference twice.
void KyBoatModelSet::releaseClips() {
    for (KyAnimationControl* c : m_clips) {
        if (m_skeleton) m_skeleton->removeAnimationControl(c);
        c->removeRef();
    }
    m_clips.clear();
    m_turn = nullptr;
}

void KyBoatModelSet::loadModels(const std::string& animated, const std::string& staticName,
                                const std::string& turnClip) {
    releaseClips();
    if (m_skeleton) m_skeleton->removeRef();
    m_skeleton = nullptr;
    if (!animated.empty()) m_animated->setModelAsset(animated);
    if (!staticName.empty()) m_static->setModelAsset(staticName);
    // The old skeleton is already gone here, so an animated model without one leaves the set with
    // no skeleton; addClip then returns null and tickPose skips posing.
    if (!m_animated->skeleton) return;
    m_skeleton = new KyAnimatedSkeleton(m_animated->skeleton);
    if (!turnClip.empty()) m_turn = addClip(turnClip);
}

void KyBoatModelSet::useSkeleton(KySkeleton* skeleton, KyAnimation* turnClip) {
    releaseClips();
    if (m_skeleton) m_skeleton->removeRef();
    m_skeleton = nullptr;
    if (!skeleton) {
        m_animated->clear();
        return;
    }
    m_animated->setModel(skeleton, nullptr, nullptr, nullptr);
    m_skeleton = new KyAnimatedSkeleton(skeleton);
    if (!turnClip) return;
    // Built straight from the animation, so the asset lookup in addClip is not needed; the
    // registration steps are otherwise the same.
    m_turn = new KyAnimationControl(turnClip);
    m_turn->timeFactor = 0.0f;
    m_skeleton->addAnimationControl(m_turn);
    m_clips.push_back(m_turn);
}

// The returned pointer is borrowed: the reference from new stays with m_clips, so a caller must
// not release it and must forget it at the next load.
KyAnimationControl* KyBoatModelSet::addClip(const std::string& name) {
    if (!m_skeleton || name.empty()) return nullptr;
    KyAssetFactory* factory = KyAssetFactory::instance();
    if (!factory || !factory->doesAssetExist("KyAnimationAsset", name.c_str())) return nullptr;
    auto* control = new KyAnimationControl(name.c_str());
    // A control can exist without its animation even though the asset was found; it is dropped
    // before the skeleton ever sees it.
    if (!control->animation) {
        control->removeRef();
        return nullptr;
    }
    control->timeFactor = 0.0f;
    m_skeleton->addAnimationControl(control);
    m_clips.push_back(control);
    return control;
}

void KyBoatModelSet::tickPose(float dt, float turnFraction,
                              const std::function<void(KyAnimatedModelInstance&)>& beforeSwap) {
    if (m_skeleton) {
        // The fraction is clamped, then scaled by the clip's length: 0.75 of a clip ending at 2.0
        // gives time 1.5. The time is written before advance and build so that this tick's pose
        // already shows it.
        if (m_turn)
            m_turn->localTime = std::clamp(turnFraction, 0.0f, 1.0f) *
                                (m_turn->animation ? m_turn->animation->getEndTime() : 0.0f);
        m_skeleton->advance(dt);
        m_skeleton->build();
        m_animated->setPose(m_skeleton);
    }
    // Runs even without a skeleton. It must come after setPose, which supplies the matrices, and
    // before the swap, which ends this tick's changes to them.
    if (beforeSwap) beforeSwap(*m_animated);
    m_animated->swapMatrixBuffers();
}

void KyBoatModelSet::setColor(const KyColor& color) {
    m_animated->color = color;
    m_static->color = color;
}

void KyBoatModelSet::paint(const KyColor& color1, const KyColor& color2, const KyColor& color3) {
    // Clearing also drops any decal entry from an earlier paint, so the three-colour form leaves
    // colours only.
    m_patch.clear();
    m_patch.setColor("PaintColor1", color1);
    m_patch.setColor("PaintColor2", color2);
    m_patch.setColor("PaintColor3", color3);
}

KyBoatModelSet::Hooks& KyBoatModelSet::hooks() {
    static Hooks h;
    return h;
}

void KyBoatModelSet::paint(const KyColor& color1, const KyColor& color2, const KyColor& color3,
                           const std::string& decalName, int32_t racingNumber) {
    paint(color1, color2, color3);
    // Without an installed hook the patch has no decal entry at all, unlike a hook that returns
    // null, which leaves an empty one.
    if (!hooks().createDecalTexture.isInstalled()) return;
    KyTexture* decal = hooks().createDecalTexture(decalName, racingNumber, color1, color2, color3);
    m_patch.setTexture("DecalTexture", decal);
    if (decal) decal->removeRef();  // the patch holds its own
}

// With staticStart 40 and drawDistance 200, a distance of 40 gives the animated model, 41 and 200
// the static one, and 201 nothing. The draw distance is tested first, so keepAnimated cannot
// extend it.
KyBoatModelSet::Drawn KyBoatModelSet::choose(float d, float staticStart, float drawDistance, bool keepAnimated) {
    if (d > drawDistance) return kNone;
    return d > staticStart && !keepAnimated ? kStatic : kAnimated;
}

KyBoatModelSet::Drawn KyBoatModelSet::draw(const KyMatrix& world, const KyGfxDrawParams& params, float d,
                                           float staticStart, float drawDistance, bool keepAnimated) {
    const Drawn drawn = choose(d, staticStart, drawDistance, keepAnimated);
    if (drawn == kStatic) m_static->draw(world, params, d);
    else if (drawn == kAnimated) m_animated->draw(world, params, d);
    return drawn;
}

KyBoatModelSet::Drawn KyBoatModelSet::drawShadow(const KyMatrix& world, const KyGfxDrawShadowParams& params, float d,
                                                 float staticStart, float drawDistance, bool keepAnimated) {
    const Drawn drawn = choose(d, staticStart, drawDistance, keepAnimated);
    if (drawn == kStatic) m_static->drawShadow(world, params, d);
    else if (drawn == kAnimated) m_animated->drawShadow(world, params, d);
    return drawn;
}

void KyBoatModelSet::drawStatic(const KyMatrix& world, const KyGfxDrawParams& params, float d) {
    m_static->draw(world, params, d);
}

KyAabb KyBoatModelSet::getLocalBounds() const {
    return m_animated->hasModel() ? m_animated->bounds : m_static->getAabb();
}
