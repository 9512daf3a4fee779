/*
 * Draws an animated model as a layer of an AR cinematic, with a skeleton of its own that animation
 * tracks drive through events. Loading the model creates the skeleton, and until then control
 * events and draws do nothing. Each visible draw builds the pose from the controls, passes it to
 * the model instance and draws that.
 */
#include "KyARCinematicSkinnedPropActor.h"

#include "KyARCinematicPropActor.h"
#include "KyAnimatedSkeleton.h"
#include "KyAnimationControl.h"
#include "KyAssetNameProperty.h"
#include "KyBasicProperty.h"
#include "KyGfxDrawParams.h"
#include "KyParams.h"
#include "KySkeleton.h"
#include "KyUICinematicGameDraw.h"

const KyTypeRecord KyARCinematicSkinnedPropActor::kTypeRecord{"KyARCinematicSkinnedPropActor",
                                                              &KyTimelineTransformLayer::kTypeRecord};

KyARCinematicSkinnedPropActor::KyARCinematicSkinnedPropActor() {
    KyProperties& p = getProperties();
    p.add(new KyBasicProperty<bool, KyProperty::kBool>("Visible", visible));
    p.add(new KyAssetNameProperty("KyAnimatedModelAsset", "Model", model));
    p.add(new KyBasicProperty<KyColor, KyProperty::kColor>("Color", color));
    KyEventMap& events = getEventMap();
    events.registerHandler("OnARDraw", [this](const KyParams& in) {
        const KyGfxDrawParams* params = nullptr;
        float alpha = 0.0f;
        if (KyARCinematicPropActor::drawArguments(in, params, alpha)) drawAR(*params, alpha);
    });
    events.registerHandler("AddAnimationControl", [this](const KyParams& in) {
        // The pointer travels untyped, so the sender must have passed a KyAnimationControl*.
        auto* control = static_cast<KyAnimationControl*>(KyParams::KyAccessor(in).getPointer());
        if (!m_skeleton || !control) return;
        // A control that is already in the list is ignored, so adding it twice does not apply it
        // twice.
        for (KyAnimationControl* c : m_skeleton->controls)
            if (c == control) return;
        m_skeleton->addAnimationControl(control);
    });
    events.registerHandler("RemoveAnimationControl", [this](const KyParams& in) {
        auto* control = static_cast<KyAnimationControl*>(KyParams::KyAccessor(in).getPointer());
        if (!m_skeleton || !control) return;
        for (KyAnimationControl* c : m_skeleton->controls)
            if (c == control) {
                // Returns at once because removal changes the list this loop is walking. A control
                // that is not in the list never reaches the skeleton's remove call.
                m_skeleton->removeAnimationControl(control);
                return;
            }
    });
}

KyARCinematicSkinnedPropActor::~KyARCinematicSkinnedPropActor() {
    // Gives back the reference held since onLoad created the skeleton; it is null when no model
    // with a skeleton was loaded.
    if (m_skeleton) m_skeleton->removeRef();
}

void KyARCinematicSkinnedPropActor::onLoad(const KyFastContainer&) {
    if (model.empty()) return;
    m_instance.setModelAsset(model);
    // A skeleton is made only once, so a repeated load does not overwrite the pointer and lose its
    // reference.
    if (m_instance.skeleton && !m_skeleton) m_skeleton = new KyAnimatedSkeleton(m_instance.skeleton);
}

int32_t KyARCinematicSkinnedPropActor::findBone(const char* name) const {
    return m_instance.skeleton ? m_instance.skeleton->getBoneIndex(name) : -1;
}

KyMatrix KyARCinematicSkinnedPropActor::getBoneTransform(int32_t index) const {
    // An index out of range, including the -1 that findBone returns without a skeleton, gives the
    // identity matrix.
    return index >= 0 && index < m_instance.boneMatrices.size() ? m_instance.boneMatrices[index] : KyMatrix();
}

void KyARCinematicSkinnedPropActor::drawAR(const KyGfxDrawParams& params, float alpha) {
    if (!visible || !m_skeleton) return;
    const KyMatrix m = KyARCinematicPropActor::arWorldTransform(*this);
    if (!KyGfxDrawParams::isVisible(params, m_instance.bounds, m_instance.rootMatrix * m, 0.0f)) return;
    // The order matters: the skeleton must be built before setPose takes the pose from it, and the
    // instance must have its pose, swapped buffers and colour before it draws. All of this follows
    // the visibility test, so a prop out of view costs no blending.
    m_skeleton->build();
    m_instance.setPose(m_skeleton);
    m_instance.swapMatrixBuffers();
    m_instance.color = KyUICinematicGameDraw::modulate(color, alpha);
    const KyVector3 centre = m.transformPoint((m_instance.bounds.min + m_instance.bounds.max) * 0.5f);
    m_instance.draw(m, params, (centre - params.eye).length());
}
