#pragma once
// Turns every geometry particle so that its Y axis points along its
// velocity, keeping its Z axis as the up hint, and stops its spin. A
// particle at rest gets the identity rotation.
#include "KyPfxTickProcess.h"

class KyPfxOrientDirGeom final : public KyPfxTickProcess<KyPfxOrientDirGeom> {
public:
    static const KyTypeRecord kTypeRecord;

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void apply(const KyPfxPatternInstance& instance, float dt) const;
};
