/*
 * Exposes the settings of a corona and draws it at a point fixed to a model, shifted along the
 * line of sight. draw asks position for that point with the current eye, so the shift follows the
 * viewer.
 */
#include "KyBuoyGlow.h"

#include "KyAngleProperty.h"
#include "KyAssetNameProperty.h"
#include "KyBasicProperty.h"
#include "KyGfxDrawParams.h"
#include "KyProperties.h"

void KyBuoyGlow::addProperties(KyProperties& p) {
    p.add(new KyAssetNameProperty("KyTextureAsset", "Corona Texture", texture));
    p.add(new KyBasicProperty<bool, KyProperty::kBool>("Corona Size Screen Space", corona.screenSpaceSize));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Corona Draw Distance", corona.drawDistance));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Corona Fade Distance", corona.fadeDistance));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Corona Texture Size", corona.size));
    p.add(new KyBasicProperty<KyColor, KyProperty::kColor>("Corona Texture Color", corona.color));
    p.add(new KyAngleProperty("Corona Rotation Offset", corona.rotationOffset));
    p.add(new KyAngleProperty("Corona Rotation Amount", corona.rotationAmount));
    p.add(new KyBasicProperty<KyVector3, KyProperty::kVector3>("Corona Offset Model", offsetModel));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Corona Offset Eye", offsetEye));
}

KyVector3 KyBuoyGlow::position(const KyMatrix& world, const KyVector3& eye) const {
    const KyVector3 at = world.transformPoint(offsetModel);
    if (offsetEye == 0.0f) return at;
    // Points from the eye to the glow, so a positive offset pushes it away and a negative one
    // pulls it closer: seen from the origin, a glow at x 10 with offset -0.5 is drawn at 9.5.
    KyVector3 direction = at - eye;
    direction.normalize();  // a glow at the eye stays where it is
    return at + direction * offsetEye;
}

void KyBuoyGlow::draw(const KyMatrix& world, const KyGfxDrawParams& params) {
    KyMatrix at = world;
    // Only the translation is replaced; the corona still receives the rest of the model's matrix.
    at.setTranslation(position(world, params.eye));
    corona.draw(at, params);
}
