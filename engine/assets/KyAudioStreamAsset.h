#pragma once
// The bytes of a streamed music file; the music stream player streams them
// in place, so it holds the asset while its sound exists.
#include "KyGenericAsset.h"

class KyAudioStreamAsset final : public KyGenericAsset {
public:
    static const KyTypeRecord kTypeRecord;

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    static KyAsset* create() { return new KyAudioStreamAsset(); }
};
