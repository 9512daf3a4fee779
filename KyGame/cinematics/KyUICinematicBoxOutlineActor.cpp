/*
 * Draws all of an actor's animated boxes with one utility call per "OnUIDraw" event. The drawing
 * method fetches both textures and the draw parameters, then has the collector turn the child
 * tracks' current rectangles into screen fractions in a fixed array. Tracks must have been
 * advanced for the frame first, since the collector reads the state they hold and computes no
 * animation itself.
 */
#include "KyUICinematicBoxOutlineActor.h"

#include "KyBasicProperty.h"
#include "KyGameGfxUtil.h"
#include "KyGfxUtil.h"
#include "KyParams.h"
#include "KyUICinematicBoxRectTrack.h"
#include "KyUICinematicGameDraw.h"

namespace {
constexpr float kKyBoxOutlineMinSize = 1.1920929e-7f;  // 2^-23
}  // namespace

const KyTypeRecord KyUICinematicBoxOutlineActor::kTypeRecord{"KyUICinematicBoxOutlineActor",
                                                             &KyUICinematicActor::kTypeRecord};

KyUICinematicBoxOutlineActor::KyUICinematicBoxOutlineActor() {
    KyProperties& p = getProperties();
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Depth", depth));
    insideImage.addProperty(p, "Inside Image");
    outsideImage.addProperty(p, "Outside Image");
    p.add(new KyBasicProperty<KyColor, KyProperty::kColor>("Outline Color", outlineColor));
    p.add(new KyBasicProperty<KyColor, KyProperty::kColor>("Fill Color", fillColor));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Thickness", thickness));
    p.add(new KyBasicProperty<bool, KyProperty::kBool>("AR Shader", arShader));
    getEventMap().registerHandler("OnUIDraw", [this](const KyParams&) { draw(); });
}

int32_t KyUICinematicBoxOutlineActor::collectBoxes(const KyUIDrawParams& params, KyRect (&out)[kMaxBoxes]) const {
    int32_t count = 0;
    const KyUIAnchor& anchor = getAnchor();
    for (const KyTimelineTrack* track : getTracks()) {
        // Tested before each write, so the index stays below kMaxBoxes and `out` cannot overrun.
        if (count >= kMaxBoxes) break;
        if (!track->isA<KyUICinematicBoxRectTrack>()) continue;
        const auto* box = static_cast<const KyUICinematicBoxRectTrack*>(track);
        if (!box->isActive()) continue;
        const KyRect r = KyUICinematicGameDraw::mapRect(params, anchor, box->getRect());
        // Sizes are compared after mapping, in screen fractions. A zero, negative or NaN width or
        // height fails the test, and the box takes no slot.
        if (r.width > kKyBoxOutlineMinSize && r.height > kKyBoxOutlineMinSize) out[count++] = r;
    }
    return count;
}

void KyUICinematicBoxOutlineActor::draw() {
    KyTexture* inside = insideImage.getTexture();
    KyTexture* outside = outsideImage.getTexture();
    KyGfxUtil* util = KyGfxUtil::instance();
    if (!inside || !outside || !util) return;
    const KyUIDrawParams p = getDrawParams(depth);
    KyRect boxes[kMaxBoxes];
    const int32_t count = collectBoxes(p, boxes);
    if (count <= 0) return;
    // Thickness becomes a fraction per axis, which keeps the border equally thick both ways: 8
    // units at scale 1 on a 1280 x 720 authoring frame give 0.00625 and about 0.0111.
    const KyVector2 border(thickness * p.scaleX / p.authoringWidth, thickness * p.scaleY / p.authoringHeight);
    const KyColor outline = KyUICinematicGameDraw::modulate(outlineColor, p.alpha);
    const KyColor fill = KyUICinematicGameDraw::modulate(fillColor, p.alpha);
    const KyVector2 frame(p.authoringWidth, p.authoringHeight);
    // Every early return sits above this push, which keeps it paired with the pop at the end.
    util->pushMatrix(util->getMatrix() * getUIScreenToClip());
    // Without a game utility the AR request falls back to the plain outlined boxes.
    KyGameGfxUtil* game = arShader ? KyGameGfxUtil::instance() : nullptr;
    if (game)
        game->drawAROutlinedBoxes(p.depth, inside, outside, outline, fill, border, boxes, count, frame);
    else
        util->drawOutlinedBoxes(p.depth, inside, outside, outline, fill, border, boxes, count, frame);
    util->popMatrix();
}
