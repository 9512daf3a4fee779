#pragma once
// The jet plume behind a hull: a geometry pattern whose models fade with the
// linked boat's throttle (fully visible with no boat linked).
#include "KyPfxGeomPattern.h"

class KyPfxBoatThrustGeomPattern final : public KyPfxGeomPattern {
public:
    static const KyTypeRecord kTypeRecord;

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    size_t getInstanceSize() const override;
    KyPfxPatternInstance* constructInstance(void* memory) const override;

    static KyPfxPattern* create() { return new KyPfxBoatThrustGeomPattern(); }
};
