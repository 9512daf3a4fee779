/*
 * Sends a randomly picked clip from a timeline key to the driver of a cinematic boat. When the key
 * fires, it draws a name, then walks from its track to the layer, the boat and the driver, and
 * gives up quietly at the first link that is absent or of another type.
 */
#include "KyCinematicGameBoatPlayAnim.h"

#include "KyBasicProperty.h"
#include "KyBoatEntity.h"
#include "KyCinematicDriver.h"
#include "KyCinematicGameBoat.h"
#include "KyRand.h"
#include "KyStringProperty.h"
#include "KyTimelineLayer.h"
#include "KyTimelineTrack.h"

const KyTypeRecord KyCinematicGameBoatPlayAnim::kTypeRecord{"KyCinematicGameBoatPlayAnim",
                                                            &KyTimelineNoteKey::kTypeRecord};

namespace {
const char* const kPlayAnimNames[KyCinematicGameBoatPlayAnim::kAnimCount] = {
    "Anim 1", "Anim 2", "Anim 3", "Anim 4", "Anim 5", "Anim 6", "Anim 7", "Anim 8"};
}  // namespace

KyCinematicGameBoatPlayAnim::KyCinematicGameBoatPlayAnim() {
    using FloatProperty = KyBasicProperty<float, KyProperty::kFloat>;
    m_properties.add(new FloatProperty("Duration", duration));
    m_properties.add(new FloatProperty("Blend In Time", blendInTime));
    m_properties.add(new FloatProperty("Blend Out Time", blendOutTime));
    for (int i = 0; i < kAnimCount; ++i) m_properties.add(new KyStringProperty(kPlayAnimNames[i], anims[i]));
}

int32_t KyCinematicGameBoatPlayAnim::countAnimations() const {
    int32_t n = 0;
    for (const std::string& a : anims) n += a.empty() ? 0 : 1;
    return n;
}

// With slots 1, 3, 4 and 7 filled, n is 4; a draw of 2 passes slots 1 and 3 and returns slot 4.
// Empty slots do not use up the draw, so gaps do not skew the odds.
std::string KyCinematicGameBoatPlayAnim::chooseAnimation() const {
    const int32_t n = countAnimations();
    if (n == 0) return std::string();
    int32_t r = KyRand::global().range(0, n);
    for (const std::string& a : anims) {
        if (a.empty()) continue;
        if (r-- == 0) return a;
    }
    return std::string();
}

void KyCinematicGameBoatPlayAnim::fire() {
    // Drawn before the layer is checked, so the shared generator advances even when no boat can
    // play the clip.
    const std::string name = chooseAnimation();
    if (name.empty()) return;
    KyTimelineLayer* layer = getTrack() ? getTrack()->getLayer() : nullptr;
    if (!layer || !layer->isA<KyCinematicGameBoat>()) return;
    KyBoatEntity* boat = static_cast<KyCinematicGameBoat*>(layer)->getBoat();
    // A boat with another kind of driver gives null here and the clip is dropped.
    auto* driver = boat ? dynamic_cast<KyCinematicDriver*>(boat->getDriver()) : nullptr;
    if (driver) driver->queueAnimation(name, duration, blendInTime, blendOutTime);
}
