/*
 * Fixes the generic property key to KyColor and supplies the starting color. Unlike the bool key,
 * it leaves isInstant as inherited.
 */
#pragma once
// A "Layer Color" key: "Value", default (255, 255, 255, 255).
#include "KyTimelinePropertyKey.h"

class KyTimelineColorPropertyKey : public KyTimelinePropertyKey<KyColor, KyProperty::kColor> {
public:
    static const KyTypeRecord kTypeRecord;
    // Returns the base pointer so that its address fits the create function type the factory
    // stores.
    static KyTimelineKey* create() { return new KyTimelineColorPropertyKey(); }
    KyTimelineColorPropertyKey() : KyTimelinePropertyKey(KyColor(255, 255, 255, 255)) {}
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
};
