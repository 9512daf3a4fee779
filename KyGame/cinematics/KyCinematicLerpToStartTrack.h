#pragma once
// "Interp To Start": a float track that carries its transform layer towards
// the player boat's chase camera by its value v (0 leaves the layer as its
// other tracks put it, 1 puts it on the camera), turning through the
// shorter arc, with the velocity v' x the distance still to go. Nothing
// without a local human boat or on a layer without a transform.
#include "KyTimelineFloatTrack.h"

struct KyMatrix;
class KyTimelineTransformLayer;

class KyCinematicLerpToStartTrack : public KyTimelineFloatTrack {
public:
    static const KyTypeRecord kTypeRecord;
    static KyTimelineTrack* create() { return new KyCinematicLerpToStartTrack(); }

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void onAdvance(float time) override;

    // One step towards `target` by value v and rate v'.
    static void apply(KyTimelineTransformLayer& layer, const KyMatrix& target, float v, float rate);
};
