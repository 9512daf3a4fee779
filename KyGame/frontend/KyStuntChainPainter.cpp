/*
 * Draws a stunt group as rows of gesture tiles, and its boost amount as text. Drawing a group has
 * two stages: planning turns the stunt chains into a flat list of pieces with rectangles and
 * picture sources, without drawing, and drawGroup then walks that list in order. The text between
 * the two chains is measured before planning, since its width decides where the second chain
 * starts. The order of the list matters, because a tile's arrows depend on the back placed just
 * before them. Pieces point at images owned by the painter and must not outlive it.
 */
#include "KyStuntChainPainter.h"

#include "KyBasicProperty.h"
#include "KyFontDB.h"
#include "KyFontEnumProperty.h"
#include "KyGameTextBaseEntity.h"
#include "KyGfxSortKey.h"
#include "KyGfxUtil.h"
#include "KyStaticIntEnumProperty.h"
#include "KyStringProperty.h"
#include "KyStunt.h"
#include "KyStuntGroup.h"
#include "KyTexture.h"
#include "KyUI.h"
#include "KyUIDrawParams.h"
#include "KyVListEntity.h"
#include "Skill.h"
#include "Stunt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

namespace {
using ChainRect = KyBasicProperty<KyRect, KyProperty::kRect>;

}  // namespace

void KyStuntChainPainter::addTextOptions(KyProperties& p, const char* prefix, KyTextLayoutOptions& options) {
    using Bool = KyBasicProperty<bool, KyProperty::kBool>;
    // Property objects keep the name pointer: the few names live for the run.
    static std::set<std::string> names;
    // A set never moves its elements, so the returned pointers stay valid as more names are added,
    // and a name asked for twice gives the same pointer.
    auto name = [](const std::string& text) { return names.insert(text).first->c_str(); };
    const std::string base = prefix;
    p.add(new KyStaticIntEnumProperty(name(base + " Horizontal Alignment"), options.horizontalAlignment,
                                      KyGameTextBaseEntity::kHorizontalChoices));
    p.add(new KyStaticIntEnumProperty(name(base + " Vertical Alignment"), options.verticalAlignment,
                                      KyGameTextBaseEntity::kVerticalChoices));
    p.add(new Bool(name(base + " Clip"), options.clip));
    p.add(new Bool(name(base + " Wordbreak"), options.wordBreak));
    p.add(new Bool(name(base + " ShrinkToFit"), options.shrinkToFit));
}

namespace {

// A negative width makes the picture read from right to left: (10, 0, 32, 16) becomes (42, 0, -32,
// 16). Mirroring twice gives the first rectangle back, and chainFlipped does the same for the
// height.
KyRect chainMirrored(const KyRect& r) { return KyRect(r.x + r.width, r.y, -r.width, r.height); }
KyRect chainFlipped(const KyRect& r) { return KyRect(r.x, r.y + r.height, r.width, -r.height); }
}  // namespace

void KyStuntChainPainter::addBoostProperties(KyProperties& p) {
    p.add(new ChainRect("Boost Rect", m_boostRect));
    p.add(new KyFontEnumProperty("Boost Font", m_boostFont));
    addTextOptions(p, "Boost", m_boostOptions);
    p.add(new KyStringProperty("Boost String ID", m_boostStringId));
}

void KyStuntChainPainter::addTileProperties(KyProperties& p) {
    m_tileBack.addProperty(p, "Stunt Tile Back Image");
    p.add(new ChainRect("Stunt Tile Rect", m_tileRect));
    p.add(new KyBasicProperty<KyVector2, KyProperty::kVector2>("Stunt Tile Spacing", m_tileSpacing));
    m_arrowUp.addProperty(p, "Arrow Up Image");
    p.add(new ChainRect("Arrow Up Src Rect", m_arrowUpSource));
    m_arrowOut.addProperty(p, "Arrow Out Image");
    p.add(new ChainRect("Arrow Out Src Rect", m_arrowOutSource));
    p.add(new ChainRect("Left Arrow Rect", m_leftArrowRect));
    p.add(new ChainRect("Right Arrow Rect", m_rightArrowRect));
    p.add(new KyFontEnumProperty("Stunt Tile Font", m_tileFont));
    p.add(new KyStringProperty("Stunt Tile String ID", m_tileStringId));
}

// Appends the tiles of one chain to `out` and returns the width they take, 0 for an empty chain.
// Three tiles of width 48 at a spacing of 40 take 2 x 40 + 48 = 128. Only the horizontal spacing
// counts towards the width.
float KyStuntChainPainter::planChain(const KyStunt& stunt, const KyVector2& origin, std::vector<Piece>& out) const {
    const std::vector<const KyStunt*> chain = Stunt::collectChain(&stunt);
    const int32_t n = int32_t(chain.size());
    for (int32_t link = 0; link < n; ++link) {
        const KyStunt& s = *chain[size_t(link)];
        // The chain runs from right to left: of three links, link 0 takes slot 2 and link 2 takes
        // slot 0, at the origin.
        const int32_t slot = n - 1 - link;
        const KyVector2 at(origin.x + float(slot) * m_tileSpacing.x, origin.y + float(slot) * m_tileSpacing.y);
        Piece back;
        back.kind = Piece::kTileBack;
        back.rect = KyVListEntity::atOrigin(m_tileRect, at);
        back.image = &m_tileBack;
        back.link = link;
        out.push_back(back);

        const char left = s.leftGesture, right = s.rightGesture;
        // The left gesture alone decides whether a tile has arrows and which picture both share;
        // the right gesture only changes how its own arrow is turned. Any other left gesture
        // leaves the tile with its back only.
        const bool up = left == 'U' || left == 'D';
        const bool side = left == 'L' || left == 'R';
        if (!up && !side) continue;
        const KyRect& source = up ? m_arrowUpSource : m_arrowOutSource;
        Piece l;
        l.kind = Piece::kLeftArrow;
        l.image = up ? &m_arrowUp : &m_arrowOut;
        l.rect = KyVListEntity::atOrigin(m_leftArrowRect, at);
        // The up picture is flipped for 'D' and the out picture mirrored for 'R', so two pictures
        // cover four directions.
        l.source = up ? (left == 'D' ? chainFlipped(source) : source) : (left == 'R' ? chainMirrored(source) : source);
        l.link = link;
        // Copying the left arrow carries over its image and link; kind, rectangle and source are
        // then replaced.
        Piece r = l;
        r.kind = Piece::kRightArrow;
        r.rect = KyVListEntity::atOrigin(m_rightArrowRect, at);
        // The right arrow uses the up picture mirrored, as the counterpart of the left one. For
        // 'D' it is flipped as well: (0, 0, 32, 32) becomes (32, 32, -32, -32).
        if (up)
            r.source = right == 'D' ? chainFlipped(chainMirrored(source)) : chainMirrored(source);
        else
            r.source = right == 'R' ? chainMirrored(source) : source;
        out.push_back(l);
        out.push_back(r);
    }
    return n > 0 ? float(n - 1) * m_tileSpacing.x + m_tileRect.width : 0.0f;
}

// Plans at most the first two stunts of the group, with a text piece between them; a missing
// second stunt leaves out the text too. With origin.x = 10, a first chain 128 wide and a text
// width of 30, the second chain starts at 168.
void KyStuntChainPainter::planGroup(const KyStuntGroup& group, const KyVector2& origin, float textWidth,
                                    std::vector<Piece>& out) const {
    if (group.stunts.empty() || !group.stunts.front()) return;
    const float right = origin.x + planChain(*group.stunts.front(), origin, out);
    if (group.stunts.size() < 2 || !group.stunts[1]) return;
    Piece text;
    text.kind = Piece::kTileText;
    text.rect = KyRect(right + m_tileRect.x, origin.y + m_tileRect.y, m_tileRect.width, m_tileRect.height);
    out.push_back(text);
    planChain(*group.stunts[1], KyVector2(right + textWidth, origin.y), out);
}

std::string KyStuntChainPainter::getBoostText(const KyStuntGroup& group) const {
    const double rounded = std::round(double(group.boostAmount));
    // The clamp comes before the cast because converting a double outside the range of int is
    // undefined; a non-finite amount shows as 0. Halves round away from zero, so 12.5 becomes 13.
    const int value = std::isfinite(rounded) ? int(std::clamp(rounded, -2147483648.0, 2147483647.0)) : 0;
    char number[16];
    std::snprintf(number, sizeof number, "%d", value);
    return Skill::replaceTag(Skill::localize(m_boostStringId), "[VALUE]", number);
}

void KyStuntChainPainter::drawBoost(KyVListEntity& list, const KyStuntGroup& group, const KyVector2& origin,
                                    float alpha) const {
    const std::string text = getBoostText(group);
    list.drawFontText(list.getItemAnchor(), text.c_str(), m_boostFont, m_boostOptions,
                      KyVListEntity::atOrigin(m_boostRect, origin), 0.0f, alpha);
}

void KyStuntChainPainter::drawGroup(KyVListEntity& list, const KyStuntGroup& group, const KyVector2& origin,
                                    float alpha, float backDepth, float arrowDepth) const {
    float textWidth = 0.0f;
    const std::string text = Skill::localize(m_tileStringId);
    const KyFontDB* fonts = KyFontDB::instance();
    KyGfxUtil* util = KyGfxUtil::instance();
    // Measured only when a second stunt and a text exist; otherwise the width stays 0 and a second
    // chain follows the first directly.
    if (group.stunts.size() >= 2 && fonts && util && !text.empty()) {
        const KyFontDB::KyEntry& entry = fonts->getFont(m_tileFont.c_str());
        const KyFontDraw& draw = util->getFontDraw();
        const KyVector2 size = draw.measureString(entry.getFont(), text.c_str(), entry.params, 1.0f,
                                                  KyFontText::kAlignMiddle, draw.authoringAspect);
        KyUIDrawParams p;
        getUIDrawParams(&list, p);
        // Scales the measured width by the authoring width, to match the units of the tile
        // rectangles.
        textWidth = size.x * p.authoringWidth;
    }
    std::vector<Piece> pieces;
    planGroup(group, origin, textWidth, pieces);
    // fmax and fmin return the other operand for a NaN, so a NaN alpha becomes 0 here. An alpha of
    // 0.5 gives 127.5, rounded to 128.
    const float a = std::round(std::fmin(std::fmax(alpha, 0.0f), 1.0f) * 255.0f);
    const KyColor color{255, 255, 255, uint8_t(a)};
    // Holds the result for the latest tile back. planChain puts a tile's arrows right after its
    // back, so arrows are skipped exactly when their own tile was not drawn.
    bool backDrawn = false;
    KyTextLayoutOptions textOptions;
    textOptions.horizontalAlignment = KyTextLayoutOptions::kLeft;
    textOptions.verticalAlignment = KyTextLayoutOptions::kMiddle;
    for (const Piece& piece : pieces) {
        switch (piece.kind) {
        case Piece::kTileBack:
            backDrawn = list.drawImage(list.getItemAnchor(), *piece.image, piece.rect, backDepth, color);
            break;
        case Piece::kLeftArrow:
        case Piece::kRightArrow:
            if (backDrawn) drawClippedImage(list, *piece.image, piece.rect, piece.source, arrowDepth, color);
            break;
        case Piece::kTileText:
            list.drawFontText(list.getItemAnchor(), text.c_str(), m_tileFont, textOptions, piece.rect, 0.0f, alpha);
            break;
        default: break;
        }
    }
}

bool KyStuntChainPainter::drawClippedImage(KyVListEntity& list, const KyUIImageProperty& image, const KyRect& rect,
                                           const KyRect& source, float depthOffset, const KyColor& color) {
    KyTexture* texture = image.getTexture();
    KyGfxUtil* util = KyGfxUtil::instance();
    if (!texture || !util || color.a == 0) return false;
    KyRect drawn, share;
    if (!KyVListEntity::clipImage(list.toScreen(list.getItemAnchor(), rect), list.getClipScreenRect(), drawn, share))
        return false;
    // The kept share of the picture, mapped through the source rectangle
    // (which may run backwards when mirrored).
    const KyRect cut(source.x + share.x * source.width, source.y + share.y * source.height,
                     share.width * source.width, share.height * source.height);
    KyUIDrawParams p;
    getUIDrawParams(&list, p);
    // The clipped rectangle is in screen coordinates, so the screen-to-clip matrix is applied for
    // this one draw. The early returns come before the push, which keeps push and pop paired.
    util->pushMatrix(util->getMatrix() * getUIScreenToClip());
    util->drawTexture2d(p.depth + depthOffset, texture, color, drawn, cut,
                        uint32_t(KyGfxSortTranslucencyType::UiModulate));
    util->popMatrix();
    return true;
}
