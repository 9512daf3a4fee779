#pragma once
// One leaf quad of a tree's crown: a child of a KyTreeEntity, which draws
// it. Its local position places it in the tree, its local scale x and z give
// its half width and half height, and its world Y axis is its lighting
// normal. Baked light is kept here and written in its tree's blob.
#include "KyColor.h"
#include "KyEntity.h"
#include "KyFoliageShading.h"

class KyLeafEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyLeafEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    float u0 = 0.0f, v0 = 0.0f, u1 = 1.0f, v1 = 1.0f;
    bool flipU = false;
    bool flipV = false;
    KyColor tint{255, 255, 255, 255};
    float biasDistance = 0.0f;
    KyFoliageShading::Light baked;
};
