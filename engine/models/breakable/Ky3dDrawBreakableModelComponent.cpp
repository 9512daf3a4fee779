/*
 * Runs the visible life of a broken model, from the start of the break through the fade to hiding.
 * startBreak launches the pieces and loads the timer, updatePieces moves them and refreshes the
 * visibility bounds, and updateTimer counts down and ends the break. draw derives the opacity from
 * the remaining time and passes it to the instance with the other draw settings. Both update
 * methods do nothing outside the breaking state.
 */
#include "Ky3dDrawBreakableModelComponent.h"

#include "KyAssetNameProperty.h"
#include "KyBasicProperty.h"
#include "KyGfxDrawParams.h"
#include "KyRotation3dProperty.h"

#include <algorithm>

const KyTypeRecord Ky3dDrawBreakableModelComponent::kTypeRecord{"Ky3dDrawBreakableModelComponent",
                                                                &Ky3dDrawComponent::kTypeRecord};

Ky3dDrawBreakableModelComponent::Ky3dDrawBreakableModelComponent(KyEntity* owner)
    : Ky3dDrawComponent(owner, false, true) {
    using Float = KyBasicProperty<float, KyProperty::kFloat>;
    using Vector = KyBasicProperty<KyVector3, KyProperty::kVector3>;
    m_properties.add(new KyAssetNameProperty("KyStaticModelAsset", "Model Asset", modelAssetName));
    m_properties.add(new Float("Draw Distance", drawDistance));
    m_properties.add(new Float("Rejection Scale Modifier", rejectionScale));
    m_properties.add(new Float("Fade Delay", fadeDelay));
    m_properties.add(new Float("Fade Time", fadeTime));
    // The remaining properties edit the instance's own fields, so startBreak and updatePieces
    // there see new values directly.
    KyBreakableModelInstance& i = m_instance;
    m_properties.add(new Vector("Min Piece Lin Vel", i.minLinearVelocity));
    m_properties.add(new Vector("Max Piece Lin Vel", i.maxLinearVelocity));
    m_properties.add(new KyRotation3dProperty("Min Piece Ang Vel", i.minAngularVelocity));
    m_properties.add(new KyRotation3dProperty("Max Piece Ang Vel", i.maxAngularVelocity));
    m_properties.add(new Float("Min Velocity Damping", i.minDamping));
    m_properties.add(new Float("Max Velocity Damping", i.maxDamping));
    m_properties.add(new Float("Gravity", i.gravity));
    drawFunction = [this](const KyGfxDrawParams& params) { draw(params); };
}

// drawFunction captures this, so the component is hidden before its members are destroyed.
Ky3dDrawBreakableModelComponent::~Ky3dDrawBreakableModelComponent() { hide(); }

void Ky3dDrawBreakableModelComponent::startBreak(const KyMatrix& world, const KyVector3& hitVelocity,
                                                 const KyColor& tint) {
    m_instance.startBreak(world, hitVelocity);
    m_state = kBreaking;
    // With a delay of 1 and a fade time of 2 the timer starts at 3, and the pieces stay opaque
    // until it falls below 2.
    m_timer = fadeTime + fadeDelay;
    m_color = tint;
    show();
}

void Ky3dDrawBreakableModelComponent::updatePieces(float dt) {
    if (m_state != kBreaking) return;
    KyAabb bounds;
    m_instance.updatePieces(dt, bounds);
    // Without pieces nothing is added to the box, and an empty box must not reach
    // updateVisibility.
    if (bounds.min.x != FLT_MAX) updateVisibility(bounds);
}

void Ky3dDrawBreakableModelComponent::updateTimer(float dt) {
    if (m_state != kBreaking) return;
    m_timer -= dt;
    if (m_timer < 0.0f) {
        hide();
        // Not idle again: only onPostLoad restores that state, and the owning entity refuses to
        // break until then.
        m_state = kDone;
        m_timer = 0.0f;
    }
}

uint8_t Ky3dDrawBreakableModelComponent::getFadeAlpha() const {
    // A fade time of 0 (or less) has no fade: fully opaque until hidden.
    const float f = fadeTime > 0.0f ? std::min(m_timer / fadeTime, 1.0f) : 1.0f;
    // Adding a half makes the cast round: 1 second left of 2 gives 0.5 x 255 + 0.5 = 128.
    const float v = f * 255.0f + 0.5f;
    return uint8_t(v <= 0.0f ? 0.0f : (v >= 255.0f ? 255.0f : v));
}

void Ky3dDrawBreakableModelComponent::draw(const KyGfxDrawParams& params) {
    // Compares squares to avoid a root. The default distance of FLT_MAX squares to infinity, so it
    // culls nothing at a finite distance.
    if (distanceSquared(params.eye, getBounds().getCenter()) >= drawDistance * drawDistance) return;
    // Replaces whatever alpha the tint had.
    m_color.a = getFadeAlpha();
    m_instance.color = m_color;
    m_instance.rejectionScale = rejectionScale;
    m_instance.drawPieces(params);
}
