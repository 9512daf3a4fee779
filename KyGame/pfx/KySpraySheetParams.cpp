/*
 * Copies a spray sheet's tuning from a JSON block into the struct, one key per field, without
 * checking ranges or converting units, so out-of-range counts and damping travel on to
 * KySpraySheet::configure, which clamps them.
 */
#include "KySpraySheetParams.h"

#include "KyDataUtil.h"
#include "KyJsonContainer.h"

void KySpraySheetParams::load(const KyJsonContainer& d) {
    KyDataUtil::getValue(d["MaxSegmentCount"], maxSegmentCount);
    KyDataUtil::getValue(d["MaxSheetCount"], maxSheetCount);
    KyDataUtil::getValue(d["NumVertsPerSheet"], numVertsPerSheet);
    KyDataUtil::getValue(d["Gravity"], gravity);
    KyDataUtil::getValue(d["ShapeCenter"], shapeCenter);
    KyDataUtil::getValue(d["ShapeWidth"], shapeWidth);
    KyDataUtil::getValue(d["ShapeLength"], shapeLength);
    // Both angles stay in degrees as written, unlike the corona angles of a traffic set, which
    // become radians on load.
    KyDataUtil::getValue(d["ShapeStartAngle"], shapeStartAngle);
    KyDataUtil::getValue(d["ShapeEndAngle"], shapeEndAngle);
    KyDataUtil::getValue(d["SpeedRange"], speedRange);
    KyDataUtil::getValue(d["SubmergedRange"], submergedRange);
    KyDataUtil::getValue(d["LifetimeRange"], lifetimeRange);
    KyDataUtil::getValue(d["Damping"], damping);
    KyDataUtil::getValue(d["EmitRate"], emitRate);
    KyDataUtil::getValue(d["TextureName"], textureName);
    KyDataUtil::getValue(d["TextureScaleV"], textureScaleV);
    KyDataUtil::getValue(d["StrengthDecay"], strengthDecay);
    // Vel0 goes with a segment's last vertex and Vel1 with its first, so the numbering runs
    // against the vertex order.
    KyDataUtil::getValue(d["Vel0"], vel0);
    KyDataUtil::getValue(d["Vel1"], vel1);
    KyDataUtil::getValue(d["SpeedFactor"], speedFactor);
    KyDataUtil::getValue(d["SubmergedFactor"], submergedFactor);
    KyDataUtil::getValue(d["ParentVelFactor"], parentVelFactor);
    KyDataUtil::getValue(d["AgeFadeRange"], ageFadeRange);
    KyDataUtil::getValue(d["DistFadeRange"], distFadeRange);
}
