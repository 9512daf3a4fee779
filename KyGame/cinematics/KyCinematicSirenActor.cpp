/*
 * Plays a light pattern in step with the timeline. The properties edit the light's corona
 * directly, and loading then turns the texture and pattern names into usable data. Each advance
 * moves the light and its bounds and sets the pattern clock from the timeline time, so the state
 * depends on that time and not on how many frames ran.
 */
#include "KyCinematicSirenActor.h"

#include "Ky3dDrawComponent.h"
#include "KyAngleProperty.h"
#include "KyBasicProperty.h"
#include "KyGfxDrawParams.h"
#include "KyParams.h"
#include "KyStringProperty.h"

#include <cmath>

namespace {
constexpr float kSirenActorTiny = 1.1920929e-7f;  // 2^-23
}  // namespace

const KyTypeRecord KyCinematicSirenActor::kTypeRecord{"KyCinematicSirenActor", &KyCinematicActor::kTypeRecord};

KyCinematicSirenActor::KyCinematicSirenActor() : m_draw(std::make_unique<Ky3dDrawComponent>(nullptr, false, true)) {
    using BoolProperty = KyBasicProperty<bool, KyProperty::kBool>;
    using FloatProperty = KyBasicProperty<float, KyProperty::kFloat>;
    // A reference, so the properties below are bound to the fields of the siren's own corona and
    // no copying step is needed later.
    KyCorona& c = m_siren.getCorona();
    KyProperties& p = getProperties();
    p.add(new BoolProperty("Initially Visible", initiallyVisible));
    p.add(new BoolProperty("Cheap", c.cheap));
    p.add(new FloatProperty("Draw Distance", c.drawDistance));
    p.add(new FloatProperty("Fade Distance", c.fadeDistance));
    p.add(new FloatProperty("Query Radius", c.queryRadius));
    p.add(new KyAngleProperty("Cone Angle", c.coneAngle));
    p.add(new KyAngleProperty("Penumbra Angle", c.penumbraAngle));
    p.add(new KyStringProperty("Texture Name", textureName));
    p.add(new BoolProperty("Texture Size Screen Space", c.screenSpaceSize));
    p.add(new FloatProperty("Texture Size", c.size));
    p.add(new KyBasicProperty<KyColor, KyProperty::kColor>("Texture Color", c.color));
    p.add(new KyAngleProperty("Rotation Offset", c.rotationOffset));
    p.add(new KyAngleProperty("Rotation Amount", c.rotationAmount));
    p.add(new KyStringProperty("Pattern", pattern));
    m_draw->drawFunction = [this](const KyGfxDrawParams& params) { draw(params); };
    getEventMap().registerHandler("Show", [this](const KyParams&) { show(); });
    getEventMap().registerHandler("Hide", [this](const KyParams&) { hide(); });
}

KyCinematicSirenActor::~KyCinematicSirenActor() { m_draw->hide(); }

void KyCinematicSirenActor::onLoad(const KyFastContainer&) {
    m_siren.getCorona().loadTexture(textureName);
    // The old pattern is cleared before the new one is set, so a repeated load starts from an
    // empty pattern.
    m_siren.clearPattern();
    m_siren.setPattern(pattern.c_str());
}

void KyCinematicSirenActor::show() {
    m_draw->show();
    m_visible = true;
}

void KyCinematicSirenActor::hide() {
    m_draw->hide();
    m_visible = false;
}

void KyCinematicSirenActor::onStart() {
    KyCinematicActor::onStart();
    if (initiallyVisible) show();
}

void KyCinematicSirenActor::onStop() { hide(); }

void KyCinematicSirenActor::onAdvance(float time) {
    m_lightTransform = getWorldTransform();
    const KyVector3 p = m_lightTransform.getTranslation();
    // The query radius serves as half the side of the visibility box: a radius of 2 around x = 10
    // gives 8 to 12. A larger radius therefore also widens the bounds.
    const float r = m_siren.getCorona().queryRadius;
    m_draw->updateVisibility(KyAabb(p - KyVector3(r, r, r), p + KyVector3(r, r, r)));
    m_siren.setTransform(m_lightTransform);
    const float period = m_siren.getPeriod();
    // Skips the clock for a zero or nearly zero period, for which fmod would give no usable phase
    // (NaN for zero). The transform and bounds above are still updated.
    if (period > kSirenActorTiny) {
        // The clock is set and not added to, so jumping along the timeline lands on the right
        // phase: time 7.5 with a period of 2 gives 1.5. The tick of zero then updates the siren
        // without moving the clock on.
        m_siren.setClock(std::fmod(time, period));
        m_siren.tick(0.0f);
    }
}

void KyCinematicSirenActor::draw(const KyGfxDrawParams& params) { m_siren.draw(m_lightTransform, params); }
