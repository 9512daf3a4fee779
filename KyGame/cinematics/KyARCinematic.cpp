/*
 * Turns one overlay draw into an event for each layer; the layers' registered handlers do the
 * drawing.
 */
#include "KyARCinematic.h"

#include "KyHash.h"
#include "KyParams.h"
#include "KyTimelineLayer.h"

namespace {
const uint32_t kKyARDrawEvent = hashFnv32("OnARDraw");
}  // namespace

const KyTypeRecord KyARCinematic::kTypeRecord{"KyARCinematic", &KyTimeline::kTypeRecord};

void KyARCinematic::drawAR(const KyGfxDrawParams& params, float alpha) {
    KyParams p;
    // The order is fixed: the props' drawArguments reads the pointer first, then the alpha.
    p.addPointer(&params);
    p.addFloat(alpha);
    for (KyTimelineLayer* layer : getLayers()) layer->getEventMap().dispatch(kKyARDrawEvent, p);
}
