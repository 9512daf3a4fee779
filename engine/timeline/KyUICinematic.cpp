/*
 * Runs a timeline on behalf of a UI entity: start publishes the owner as root before the layers
 * start, stop clears it after they stop, and draw sends the draw event to each layer. Placement is
 * only stored here, for the actors to read when they build their draw parameters.
 */
#include "KyUICinematic.h"

#include "KyEntity.h"
#include "KyHash.h"
#include "KyParams.h"
#include "KyTimelineComponent.h"
#include "KyTimelineLayer.h"

namespace {
const uint32_t kKyUICinematicDrawEvent = hashFnv32("OnUIDraw");
}  // namespace

const KyTypeRecord KyUICinematic::kTypeRecord{"KyUICinematic", &KyTimeline::kTypeRecord};

KyUICinematic::KyUICinematic(KyEntity* owner) : m_owner(owner) {}

KyUICinematicIF* KyUICinematic::createForOwner(KyEntity& owner, KyComponent*& component) {
    auto* cinematic = new KyUICinematic(&owner);
    component = new KyTimelineComponent(&owner, cinematic);
    return cinematic;
}

void KyUICinematic::start() {
    // A repeated start leaves the running playback and its root alone.
    if (isPlaying()) return;
    m_root = m_owner;
    KyTimeline::start();
}

void KyUICinematic::stop() {
    KyTimeline::stop();
    m_root = nullptr;
}

void KyUICinematic::draw() {
    KyParams none;
    for (KyTimelineLayer* layer : getLayers()) layer->getEventMap().dispatch(kKyUICinematicDrawEvent, none);
}

void KyUICinematic::setPlacement(float x, float y, float scaleX, float scaleY, float depth) {
    m_offset = KyVector2(x, y);
    m_scale = KyVector2(scaleX, scaleY);
    m_depth = depth;
}
