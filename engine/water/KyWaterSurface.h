#pragma once
// One flat body of water: a power-of-two rectangle centred at `position`,
// turned about Z, whose Z is the base height of every query over it. Waves
// raise it by at most maxWaveHeight and lower it by at most maxWaveDepth.
// Only KyWater::createSurface constructs surfaces; the destructor removes the
// surface from the manager.
#include "KyAabb.h"
#include "KyMatrix.h"
#include "KyRefObj.h"
#include "KyVector2.h"
#include "KyVector3.h"
#include "KyWaterTree.h"
#include "KyWaterWakeList.h"

#include <cstdint>

class KyEntity;
class KyLightMapAsset;
class KyWaterMap;
class KyWaterMapAsset;
struct KyWaterSurfaceDataParams;

struct KyWaterSurfaceDesc {
    KyVector3 position;
    float rotationZ = 0.0f;
    int32_t sizeXLog2 = 0;
    int32_t sizeYLog2 = 0;
    float maxWaveDepth = 0.0f;
    float maxWaveHeight = 0.0f;
    float reflectionHeight = 0.0f;
    float reflectionOffset = 0.0f;
    int32_t minRecursionDepth = 0;
    bool proceduralReflection = false;
    const KyWaterMap* waterMap = nullptr;
    const KyLightMapAsset* lightMap = nullptr;
    // The map's clip levels, which the renderer culls patches by (may be null).
    const KyWaterMapAsset* waterMapAsset = nullptr;
};

class KyWaterSurface final : public KyRefObj {
public:
    KyWaterSurface(const KyWaterSurfaceDesc& desc, KyEntity* owner);
    ~KyWaterSurface() override;

    // Re-places the surface; when it is in the manager's tree its leaf and
    // its wave bindings follow.
    void setDesc(const KyWaterSurfaceDesc& desc);

    bool isInside(const KyVector3& p, float margin) const;
    bool isInsideOrAbove(const KyVector3& p, float margin) const;
    bool containsQuery(const KyWaterSurfaceDataParams& params) const;
    float distSquaredXY(const KyVector3& p) const;
    float distSquared(const KyVector3& p) const;
    float reflectionDistSquared(const KyVector3& p) const;
    // The water map's value at p in [0, 1]; 1 without a map. Points on the
    // far edges or outside the rectangle read the nearest texels.
    float sampleWaterMap(const KyVector3& p) const;

    KyVector3 toLocal(const KyVector3& p) const { return invTransform.transformPoint(p); }
    float getZ() const { return desc.position.z; }
    KyWaterBox2 getBox2() const { return {worldBounds.min.x, worldBounds.min.y, worldBounds.max.x, worldBounds.max.y}; }

    KyWaterSurfaceDesc desc;
    KyEntity* owner = nullptr;
    int32_t sizeX = 0, sizeY = 0;
    KyMatrix transform;
    KyMatrix invTransform;
    KyAabb worldBounds;
    KyVector2 halfSize;
    KyWaterTree::Node* treeLeaf = nullptr;
    KyWaterTree* waveTree = nullptr;
    // The wakes among the waves bound here (the manager keeps it with the tree).
    KyWaterWakeList wakes;
    const KyWaterMap* waterMap = nullptr;
    const KyLightMapAsset* lightMap = nullptr;

private:
    float outsideXY2(const KyVector3& local) const;
};
