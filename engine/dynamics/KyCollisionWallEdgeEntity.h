#pragma once
// One post of a collision wall: its position (relative to the wall) and the
// wall's height there, up the Z axis.
#include "KyEntity.h"

class Ky3dLayoutComponent;

class KyCollisionWallEdgeEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create();

    KyCollisionWallEdgeEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void onLoadFinished() override { updateBounds(); }

    float getHeight() const { return m_height; }
    void setHeight(float height) {
        m_height = height;
        updateBounds();
    }
    // Layout bounds from (-1, -1, -1) to (1, 1, height + 1).
    void updateBounds();

private:
    Ky3dLayoutComponent* m_layout;
    float m_height = 10.0f;
};
