#pragma once
// A 3D AR overlay: the AR props of its AR cinematic drawn at the entity's
// transform (copied into the cinematic's root after load and on every
// change notification; a motion moves the entity without notification, so
// the props stay where the last load or change put them).
#include "KyAREntity.h"

class KyARCinematic;

class Ky3dAREntity : public KyAREntity {
public:
    static const KyTypeRecord kTypeRecord;

    Ky3dAREntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void onLoadFinished() override;
    void drawOverlay(const KyGfxDrawParams& params, const ViewportState& state, float alpha) override;

    KyARCinematic* getARCinematic() const;

private:
    void copyRoot();
};
