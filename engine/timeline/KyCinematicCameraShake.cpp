/*
 * Holds the settings of one shake and, when fired, sends them as a single event to the layer that
 * owns the key; without a layer nothing is sent.
 */
#include "KyCinematicCameraShake.h"

#include "KyBasicProperty.h"
#include "KyParams.h"
#include "KyTimelineLayer.h"

const KyTypeRecord KyCinematicCameraShake::kTypeRecord{"KyCinematicCameraShake", &KyTimelineSimpleNoteKey::kTypeRecord};

KyCinematicCameraShake::KyCinematicCameraShake() : KyTimelineSimpleNoteKey("Shake") {
    m_properties.add(new KyBasicProperty<float, KyProperty::kFloat>("Magnitude", magnitude));
    m_properties.add(new KyBasicProperty<float, KyProperty::kFloat>("Duration", duration));
    m_properties.add(new KyBasicProperty<float, KyProperty::kFloat>("Falloff Time", falloffTime));
    m_properties.add(new KyBasicProperty<float, KyProperty::kFloat>("Frequency", frequency));
}

void KyCinematicCameraShake::fire() {
    KyTimelineLayer* layer = getOwningLayer();
    if (!layer) return;
    KyParams params;
    // The key's own time is sent, not the time of the advance that fires it, so the shake's window
    // does not shift with the frame rate.
    params.addFloat(getTime());
    params.addFloat(magnitude);
    params.addFloat(duration);
    params.addFloat(falloffTime);
    params.addFloat(frequency);
    layer->getEventMap().dispatch(getEventName(), params);
}
