#pragma once
// A point or spot light placed in the world. Its owner writes the parameters
// directly and then calls update, which rebuilds the bounds and the shader
// record (and moves the light's tree leaf while it is lit). A light is lit
// only while registered with the light manager (enable .. disable). Main
// thread only.
#include "KyAabb.h"
#include "KyAabbTree.h"
#include "KyColor.h"
#include "KyDynamicLightRecord.h"
#include "KyMatrix.h"
#include "KyVector3.h"

#include <cfloat>
#include <cstdint>

class KyDynamicLight {
public:
    KyDynamicLight();
    virtual ~KyDynamicLight();
    KyDynamicLight(const KyDynamicLight&) = delete;
    KyDynamicLight& operator=(const KyDynamicLight&) = delete;

    // Idempotent: the light enters (leaves) the manager's tree once.
    void enable();
    void disable();
    // Call after any parameter change.
    void update();

    // The debug outline of one light: two crossed arrows along its axis and
    // the rims of its inner and outer cones, through the immediate drawing.
    static void drawShape(const KyDynamicLightRecord& record, const KyMatrix& viewProjection);

    KyVector3 position{0, 0, 0};
    KyVector3 direction{0, 0, -1};
    KyColor diffuseColor{255, 255, 255, 255};
    KyColor specularColor{255, 255, 255, 255};
    float factor = 1.0f;
    float falloffRangeMin = 30.0f;
    float falloffRangeMax = 50.0f;  // also the half-size of the bounds
    float coneAngle = 1.5707964f;   // full opening angle, radians
    float penumbraAngle = 0.0f;     // added to the half cone angle
    float drawDistance = FLT_MAX;   // views whose eye is this far or farther ignore it
    bool reflecting = false;        // also lights water-reflection passes
    int32_t viewportMask = 15;      // bit v: viewport v may use the light

    bool isRegistered() const { return m_registered; }
    KyAabbTree::Node* getTreeLeaf() const { return m_treeLeaf; }
    const KyAabb& getBounds() const { return m_bounds; }
    const KyDynamicLightRecord& getRecord() const { return m_record; }

private:
    friend class KyLightManager;

    bool m_registered = false;
    KyAabbTree::Node* m_treeLeaf = nullptr;
    KyAabb m_bounds;
    KyDynamicLightRecord m_record;
};
