#pragma once
// What shapes a boat's spray sheet: pool sizes, the hull outline the
// cross-sections sit on, how fast the spray is thrown and how long it lives
// at which boat speed, and the material. A plain value, copied whole; the
// hull outline serves the boat's hull emitter too.
#include "KyVector2.h"
#include "KyVector3.h"

#include <string>

class KyJsonContainer;

struct KySpraySheetParams {
    int maxSegmentCount = 64;   // "MaxSegmentCount": segments shared by all strips
    int maxSheetCount = 16;     // "MaxSheetCount": strips in the pool
    int numVertsPerSheet = 4;   // "NumVertsPerSheet": vertices per segment, at least 2
    KyVector3 gravity{0.0f, 0.0f, -19.612f};  // m/s^2
    KyVector3 shapeCenter{0.0f, 0.0f, 0.0f};  // in the boat's frame
    float shapeWidth = 1.0f;
    float shapeLength = 2.0f;        // from the centre to the bow
    float shapeStartAngle = 0.0f;    // degrees on the quarter ellipse
    float shapeEndAngle = 75.0f;     // degrees
    KyVector2 speedRange{5.0f, 10.0f};        // m/s mapped to 0 .. 1
    KyVector2 submergedRange{0.0f, 0.2f};     // hull submerged fractions mapped to 0 .. 1
    KyVector2 lifetimeRange{0.1f, 0.5f};      // s at the low and high end of the speed range
    float damping = 0.8f;             // fraction of the vertex velocity lost per second
    float emitRate = 0.06666667f;     // s: age at which a strip starts a new segment
    std::string textureName = "Water/BoatSpray";
    float textureScaleV = 0.5f;       // V per metre along a strip
    float strengthDecay = 4.0f;       // per second, once slow or out of the water
    KyVector3 vel0{10.0f, 10.0f, 10.0f};  // local velocity of a segment's last vertex
    KyVector3 vel1{0.0f, 0.0f, 10.0f};    // local velocity of its first vertex
    KyVector2 speedFactor{0.5f, 1.0f};
    KyVector2 submergedFactor{1.0f, 1.0f};
    KyVector2 parentVelFactor{0.2f, 0.2f};  // forward velocity kept at the last and the first vertex
    KyVector2 ageFadeRange{0.0f, 0.1f};     // shader constant "AgeFadeRange"
    KyVector2 distFadeRange{0.5f, 1.0f};    // shader constant "DistFadeRange"

    // Reads every key present (vectors as arrays or {"X", "Y", "Z"}); the
    // others keep their values, so the defaults go first and a boat's own
    // block after them.
    void load(const KyJsonContainer& data);
};
