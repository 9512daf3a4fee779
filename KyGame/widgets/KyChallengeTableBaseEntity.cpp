/*
 * Shared base of the challenge tables: it registers the layout properties, draws single lines and
 * status texts, and records what was drawn. "OnUIDraw" calls the subclass's drawRows with the
 * transition's alpha; the subclass calls beginDraw first and then drawLine for each line or
 * drawLocalizedText for a message. Boxes stay in local authoring units until the draw helpers
 * normalise them and apply the anchor. The rank column is a construction choice that governs its
 * properties, its drawing and its editor outline alike.
 */
#include "KyChallengeTableBaseEntity.h"

#include "KyBasicProperty.h"
#include "KyFontDB.h"
#include "KyFontEnumProperty.h"
#include "KyGameTextBaseEntity.h"
#include "KyGfxSortKey.h"
#include "KyGfxUtil.h"
#include "KyParams.h"
#include "KyScriptComponent.h"
#include "KyStaticIntEnumProperty.h"
#include "KyStringDB.h"
#include "KyStringUtil.h"
#include "KyTexture.h"
#include "KyTransitionComponent.h"
#include "KyUIDrawParams.h"

#include <cmath>

namespace {
// Sorts a row's background just behind its texts.
constexpr float kChallengeTableBackgroundStep = 3.5762793e-7f;

// The property names of one cell group, e.g. "Rank" + "Rect".
struct ChallengeCellNames {
    const char* rect;
    const char* font;
    const char* horizontal;
    const char* vertical;
    const char* clip;
    const char* wordbreak;
    const char* shrink;
};
constexpr ChallengeCellNames kChallengeRankNames{"RankRect", "RankFont", "RankHorizontal Alignment",
                                                 "RankVertical Alignment", "RankClip", "RankWordbreak",
                                                 "RankShrinkToFit"};
constexpr ChallengeCellNames kChallengeTagNames{"GamerTagRect", "GamerTagFont", "GamerTagHorizontal Alignment",
                                                "GamerTagVertical Alignment", "GamerTagClip", "GamerTagWordbreak",
                                                "GamerTagShrinkToFit"};
constexpr ChallengeCellNames kChallengeScoreNames{"ScoreRect", "ScoreFont", "ScoreHorizontal Alignment",
                                                  "ScoreVertical Alignment", "ScoreClip", "ScoreWordbreak",
                                                  "ScoreShrinkToFit"};
constexpr ChallengeCellNames kChallengeInfoNames{"InfoRect", "InfoFont", "InfoHorizontal Alignment",
                                                 "InfoVertical Alignment", "InfoClip", "InfoWordbreak",
                                                 "InfoShrinkToFit"};

// All groups go into the same property set, so the names carry a group prefix to stay distinct.
// Each property is given a field of `style`, which has to be a member of the entity that owns the
// set.
void addChallengeCellProperties(KyProperties& p, KyChallengeTableBaseEntity::KyCellStyle& style,
                                const ChallengeCellNames& names) {
    using Bool = KyBasicProperty<bool, KyProperty::kBool>;
    p.add(new KyBasicProperty<KyRect, KyProperty::kRect>(names.rect, style.rect));
    p.add(new KyFontEnumProperty(names.font, style.font));
    p.add(new KyStaticIntEnumProperty(names.horizontal, style.layout.horizontalAlignment,
                                        KyGameTextBaseEntity::kHorizontalChoices));
    p.add(new KyStaticIntEnumProperty(names.vertical, style.layout.verticalAlignment,
                                        KyGameTextBaseEntity::kVerticalChoices));
    p.add(new Bool(names.clip, style.layout.clip));
    p.add(new Bool(names.wordbreak, style.layout.wordBreak));
    p.add(new Bool(names.shrink, style.layout.shrinkToFit));
}

// Clamps to [0, 1] and rounds to the nearest byte: 0.5 gives 127.5 and so 128. Values below about
// 0.002 come out as 0, at which drawBackground skips its work.
uint8_t challengeAlphaByte(float alpha) {
    const float a = std::fmin(std::fmax(alpha, 0.0f), 1.0f) * 255.0f;
    return uint8_t(std::floor(a + 0.5f));
}
}  // namespace

const KyTypeRecord KyChallengeTableBaseEntity::kTypeRecord{"KyChallengeTableBaseEntity", &KyEntity::kTypeRecord};

KyChallengeTableBaseEntity::KyChallengeTableBaseEntity(bool rankColumn) : KyEntity(0), m_rankColumn(rankColumn) {
    m_script = addComponent(new KyScriptComponent(this, 150, true));
    m_transition = addComponent(new KyTransitionComponent(this));
    KyProperties& p = getProperties();
    m_anchor.addProperties(p);
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Spacing", m_spacing));
    p.add(new KyBasicProperty<int32_t, KyProperty::kInt>("RowCount", m_rowCount));
    m_background.addProperty(p, "BackgroundImage");
    p.add(new KyBasicProperty<KyRect, KyProperty::kRect>("BackgroundRect", m_backgroundRect));
    // Without the rank column its properties are not registered at all, so m_rank keeps its
    // defaults and goes unused.
    if (rankColumn) addChallengeCellProperties(p, m_rank, kChallengeRankNames);
    addChallengeCellProperties(p, m_gamerTag, kChallengeTagNames);
    addChallengeCellProperties(p, m_score, kChallengeScoreNames);
    addChallengeCellProperties(p, m_info, kChallengeInfoNames);
    p.add(new KyBasicProperty<KyColor, KyProperty::kColor>("HighlightTint", m_highlightTint));
    // drawRows is virtual, so this one registration serves the subclasses; they only register
    // their own tick.
    getEventMap().registerHandler("OnUIDraw", [this](const KyParams&) { drawRows(m_transition->getAlpha()); });
}

KyRect KyChallengeTableBaseEntity::getLineRect(const KyRect& layout, int32_t line) const {
    KyRect r = layout;
    r.y += float(line) * m_spacing;
    return r;
}

// The std::string return value takes a copy of the text, which would otherwise end with the local
// buffer.
std::string KyChallengeTableBaseEntity::formatTime(float seconds) {
    char text[32];
    return KyStringUtil::formatTimeSeconds(2, seconds, text, int(sizeof text));
}

// The products are computed as int, so 255 * 255 does not overflow. Dividing by 256 rounds down:
// 200 tinted by 128 gives 100, and by 255 gives 199, so even a white tint lowers a nonzero channel
// by one. Alpha is scaled the same way.
KyColor KyChallengeTableBaseEntity::tintColor(const KyColor& c, const KyColor& t) {
    return KyColor{uint8_t(c.r * t.r / 256), uint8_t(c.g * t.g / 256), uint8_t(c.b * t.b / 256),
                   uint8_t(c.a * t.a / 256)};
}

// Has to run before anything is drawn, since drawLine appends to m_drawnRows and would otherwise
// pile up lines from earlier draws.
void KyChallengeTableBaseEntity::beginDraw() {
    m_drawnRows.clear();
    m_drawnInfo.clear();
}

void KyChallengeTableBaseEntity::drawBackground(const KyUIDrawParams& params, const KyRect& box, float alpha) {
    KyGfxUtil* util = KyGfxUtil::instance();
    KyTexture* texture = m_background.getTexture();
    const uint8_t a = challengeAlphaByte(alpha);
    // Leaves before the matrix is pushed, so each push below meets its pop.
    if (!util || !texture || a == 0) return;
    KyRect rect;
    m_anchor.apply(params.toNormalized(box), rect);
    // The rectangle is in UI screen space, so the screen-to-clip matrix is put on top for this one
    // quad and taken off again afterwards.
    util->pushMatrix(util->getMatrix() * getUIScreenToClip());
    util->drawTexture2d(params.depth + kChallengeTableBackgroundStep, texture, KyColor{255, 255, 255, a}, rect,
                        KyRect(0.0f, 0.0f, 1.0f, 1.0f), uint32_t(KyGfxSortTranslucencyType::UiModulate));
    util->popMatrix();
}

void KyChallengeTableBaseEntity::drawCellText(const KyUIDrawParams& params, const std::string& text,
                                              const KyRect& box, const KyCellStyle& style, bool highlight,
                                              float alpha) {
    KyGfxUtil* util = KyGfxUtil::instance();
    const KyFontDB* fonts = KyFontDB::instance();
    if (!util || !fonts || text.empty()) return;
    const KyFontDB::KyEntry& entry = fonts->getFont(style.font.c_str());
    if (!entry.getFont()) return;
    // A copy, because the tint below must not reach the font's shared entry, which other texts
    // draw with.
    KyFontDrawParams drawParams = entry.params;
    if (highlight) {
        // The outline is tinted along with the fill so that the whole glyph changes colour. The
        // fade is not mixed in here; alpha goes to drawString separately.
        drawParams.color = tintColor(drawParams.color, m_highlightTint);
        drawParams.outlineColor = tintColor(drawParams.outlineColor, m_highlightTint);
    }
    KyRect rect;
    m_anchor.apply(params.toNormalized(box), rect);
    util->getFontDraw().drawString(params.depth, entry.getFont(), text.c_str(), drawParams, rect,
                                   style.layout.toFontDrawFlags(), alpha, KyVector2(0.0f, 0.0f),
                                   int(KyGfxSortTranslucencyType::UiModulate));
}

void KyChallengeTableBaseEntity::drawLocalizedText(const KyUIDrawParams& params, const std::string& id,
                                                   const KyCellStyle& style, float alpha) {
    // Records the id and not the localised text, and does so even when no font or string database
    // lets the text be drawn.
    m_drawnInfo = id;
    KyStringDB* strings = KyStringDB::instance();
    drawCellText(params, strings ? strings->getString(id.c_str()) : "@" + id, style.rect, style, false, alpha);
}

// `line` sets the position on screen, while row.row is the subclass's own index into its data; the
// two can differ. The background is drawn with a depth step of its own, and the row's `own` flag
// tints the texts but not the background.
void KyChallengeTableBaseEntity::drawLine(const KyUIDrawParams& params, int32_t line, KyDrawnRow row, float alpha) {
    row.background = getLineRect(m_backgroundRect, line);
    drawBackground(params, row.background, alpha);
    if (m_rankColumn) drawCellText(params, row.rank, getLineRect(m_rank.rect, line), m_rank, row.own, alpha);
    drawCellText(params, row.gamerTag, getLineRect(m_gamerTag.rect, line), m_gamerTag, row.own, alpha);
    drawCellText(params, row.score, getLineRect(m_score.rect, line), m_score, row.own, alpha);
    // The row is moved into the record only after the cells have read its strings. The background
    // rectangle kept with it is in local units, before normalising and anchoring.
    m_drawnRows.push_back(std::move(row));
}

void KyChallengeTableBaseEntity::drawLayout(bool selected) {
    KyGfxUtil* util = KyGfxUtil::instance();
    if (!selected || !util) return;
    KyUIDrawParams params;
    getUIDrawParams(this, params);
    util->pushMatrix(util->getMatrix() * getUIScreenToClip());
    const KyColor white{255, 255, 255, 255};
    if (m_rankColumn) util->drawRectangleOutline2d(params.depth, white, params.toNormalized(m_rank.rect));
    for (const KyCellStyle* style : {&m_gamerTag, &m_score, &m_info})
        util->drawRectangleOutline2d(params.depth, white, params.toNormalized(style->rect));
    util->popMatrix();
}
