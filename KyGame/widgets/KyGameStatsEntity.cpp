/*
 * Turns the saved numbers into ready strings once at load, so drawing only walks m_rows and
 * formats nothing. Input moves m_target, the tick clamps it and eases m_offset after it, and
 * drawing reads m_offset alone. m_velocity passes from tick to tick through the damped step and
 * becomes the drift when a drag ends. Row positions and offsets are in authoring units while
 * touches arrive as screen fractions, so the scrolling code converts through the draw parameters.
 * An empty label means a gap both when measuring and when drawing, which keeps the two in step.
 */
#include "KyGameStatsEntity.h"

#include "KyBasicProperty.h"
#include "KyFontDB.h"
#include "KyFontEnumProperty.h"
#include "KyGameManager.h"
#include "KyGameTextBaseEntity.h"
#include "KyGameUtil.h"
#include "KyGfxSortKey.h"
#include "KyGfxUtil.h"
#include "KyJsonContainer.h"
#include "KyLog.h"
#include "KyMathUtil.h"
#include "KyParams.h"
#include "KyScriptComponent.h"
#include "KyStaticIntEnumProperty.h"
#include "KyStatsManager.h"
#include "KyStorageManager.h"
#include "KyStringDB.h"
#include "KyStringUtil.h"
#include "KyTexture.h"
#include "KyTransitionComponent.h"
#include "KyUIDrawParams.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
constexpr KyColor kStatsWhite{255, 255, 255, 255};

// All four edges count as inside. A box of negative width or height contains nothing.
bool statsContains(const KyRect& r, const KyVector2& p) {
    return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}

// The property names are passed as literals because a property keeps the pointer, not a copy; a
// name built in a temporary string would dangle.
void statsAddTextOptions(KyProperties& p, const char* horizontal, const char* vertical, const char* clip,
                         const char* wordBreak, const char* shrink, KyTextLayoutOptions& options) {
    using Bool = KyBasicProperty<bool, KyProperty::kBool>;
    p.add(new KyStaticIntEnumProperty(horizontal, options.horizontalAlignment,
                                      KyGameTextBaseEntity::kHorizontalChoices));
    p.add(new KyStaticIntEnumProperty(vertical, options.verticalAlignment, KyGameTextBaseEntity::kVerticalChoices));
    p.add(new Bool(clip, options.clip));
    p.add(new Bool(wordBreak, options.wordBreak));
    p.add(new Bool(shrink, options.shrinkToFit));
}

// A statistic as a whole number: any number, clamped; anything else 0.
int32_t statsInt(const KyJsonContainer& v) {
    // Wide numbers go through double because it holds both int32 limits exactly, which float does
    // not. An int64 of 5000000000 becomes 2147483647, and a float of 2.9 becomes 2.
    double d = 0.0;
    switch (v.getType()) {
    case KyJsonContainer::kInt: return v.asInt();
    case KyJsonContainer::kInt64: d = double(v.asInt64()); break;
    case KyJsonContainer::kFloat: d = double(v.asFloat()); break;
    default: return 0;
    }
    // NaN is the one value unequal to itself. It would pass through the clamp, and converting it
    // to an integer is undefined.
    if (!(d == d)) return 0;
    return int32_t(std::clamp(d, -2147483648.0, 2147483647.0));
}

// Infinity and NaN pass through here; the time and distance formatters that take the result turn
// them into 0.
float statsFloat(const KyJsonContainer& v) {
    switch (v.getType()) {
    case KyJsonContainer::kInt: return float(v.asInt());
    case KyJsonContainer::kInt64: return float(v.asInt64());
    case KyJsonContainer::kFloat: return v.asFloat();
    default: return 0.0f;
    }
}

// Counts bytes, not characters, and leaves text of exactly kMaxText bytes untouched.
std::string statsCut(std::string text) {
    if (text.size() > KyGameStatsEntity::kMaxText) text.resize(KyGameStatsEntity::kMaxText);
    return text;
}

// Without a string database the result is empty. Used as a label, an empty result makes the row
// count as a separator.
std::string statsLocalize(const std::string& id) {
    KyStringDB* strings = KyStringDB::instance();
    return strings ? strings->getString(id.c_str()) : std::string();
}

// 32 bytes are ample for any int32: even with separators, -2,147,483,648 takes 14 characters.
std::string statsThousands(int32_t value) {
    char text[32];
    KyStringUtil::formatInteger(value, text, int(sizeof text));
    return text;
}

// Two int32 values of at most 11 characters, the slash and the terminator need 24 bytes, so
// nothing is cut.
std::string statsPair(int32_t a, int32_t b) {
    char text[32];
    std::snprintf(text, sizeof text, "%d/%d", int(a), int(b));
    return text;
}

// A non-finite distance is replaced before formatting, so the formatter gets a real number.
std::string statsDistance(float metres) {
    char text[64];
    KyGameUtil::formatDistanceText(std::isfinite(metres) ? metres : 0.0f, text, sizeof text);
    return text;
}

// Appends a row: the label of "Stat_<name>" and a value used as it is.
void statsAdd(std::vector<KyGameStatsEntity::Row>& rows, const std::string& name, const std::string& value) {
    // The limit covers the id before lookup and the value, not the localised label.
    // "Stat_EasterEgg_" takes 15 of the 63 bytes, so a track name contributes at most 48 to its
    // id.
    rows.push_back({statsLocalize(statsCut("Stat_" + name)), statsCut(value)});
}
// The value-initialised row has an empty label, which is what getContentHeight and drawTable test
// for.
void statsSeparator(std::vector<KyGameStatsEntity::Row>& rows) { rows.push_back({}); }
}  // namespace

const KyTypeRecord KyGameStatsEntity::kTypeRecord{"KyGameStatsEntity", &KyEntity::kTypeRecord};

KyGameStatsEntity::KyGameStatsEntity() : KyEntity(0) {
    using Float = KyBasicProperty<float, KyProperty::kFloat>;
    using Rect = KyBasicProperty<KyRect, KyProperty::kRect>;
    using Color = KyBasicProperty<KyColor, KyProperty::kColor>;
    m_script = addComponent(new KyScriptComponent(this, 120, true));
    m_transition = addComponent(new KyTransitionComponent(this));

    KyProperties& p = getProperties();
    m_anchor.addProperties(p);
    p.add(new Rect("Rect", m_rect));
    p.add(new Rect("Clip Rect", m_clipRect));
    p.add(new Float("Spacing", m_spacing));
    p.add(new Float("SeparatorSpacing", m_separatorSpacing));
    p.add(new Rect("NameRect", m_nameRect));
    p.add(new KyFontEnumProperty("NameFont", m_nameFont));
    statsAddTextOptions(p, "NameHorizontal Alignment", "NameVertical Alignment", "NameClip", "NameWordbreak",
                        "NameShrinkToFit", m_nameOptions);
    p.add(new Rect("ValueRect", m_valueRect));
    p.add(new KyFontEnumProperty("ValueFont", m_valueFont));
    statsAddTextOptions(p, "ValueHorizontal Alignment", "ValueVertical Alignment", "ValueClip", "ValueWordbreak",
                        "ValueShrinkToFit", m_valueOptions);
    p.add(new Float("ScrollLag", m_scrollLag));
    p.add(new Float("ScrollResidualDamping", m_scrollResidualDamping));
    p.add(new Rect("ScrollBarRect", m_scrollBarRect));
    p.add(new Color("ScrollBarColor", m_scrollBarColor));
    p.add(new Color("ScrollBarBackColor", m_scrollBarBackColor));
    p.add(new Float("GamePadScrollAmount", m_gamePadScrollAmount));
    m_background.addProperty(p, "BackgroundTexture");
    p.add(new Float("BackgroundSpeed", m_backgroundSpeed));
    p.add(new Float("ExtraScrollMax", m_extraScrollMax));

    // The handlers unpack event parameters and forward to plain methods, so those can be called
    // directly with ordinary values.
    getEventMap().registerHandler(
        "OnUITick", [this](const KyParams& params) { onUITick(KyParams::KyAccessor(params).getFloat()); });
    getEventMap().registerHandler("OnUIGamePad", [this](const KyParams& params) {
        KyParams::KyAccessor in(params);
        // The accessor reads the parameters in sequence. The button goes into a local first
        // because C++ leaves the evaluation order of function arguments open, and two reads in one
        // call could swap.
        const int32_t button = in.getInt();
        onUIGamePad(button, in.getBool());
    });
    getEventMap().registerHandler("OnUITouch", [this](const KyParams& params) {
        KyParams::KyAccessor in(params);
        // The same rule holds here: touch and phase are read in separate statements, leaving the
        // point as the only read inside the call.
        const int32_t touch = in.getInt();
        const int32_t phase = in.getInt();
        onUITouch(touch, phase, in.getVector2());
    });
    getEventMap().registerHandler("OnUIDraw", [this](const KyParams&) { drawTable(m_transition->getAlpha()); });
}

KyGameStatsEntity::~KyGameStatsEntity() = default;

void KyGameStatsEntity::onPostLoad() {
    // buildRows appends, so rows from an earlier load or the layout view's placeholders must go
    // first.
    m_rows.clear();
    KyStorageManager* storage = KyStorageManager::instance();
    // The cast selects the const lookup, so the profile is only read. Without a storage manager a
    // null container takes its place and the saved statistics show as zeros.
    const KyJsonContainer& stats =
        storage ? static_cast<const KyJsonContainer&>(storage->getUserData())["Stats"] : KyJsonContainer::null;
    buildRows(stats, gatherSources(), m_rows);
    kyLog("stats: %d rows\n", int(m_rows.size()));
}

void KyGameStatsEntity::onPreRelease() { m_rows.clear(); }

// Each manager is optional: when one is absent its fields keep their defaults, so the table still
// builds with zeros, empty names or no tracks.
KyGameStatsEntity::Sources KyGameStatsEntity::gatherSources() {
    Sources s;
    if (const KyGameManager* game = KyGameManager::instance()) {
        s.gameProgress = game->getGameProgress();
        // Both counts are filled through reference arguments.
        game->getTotalStars(s.starsEarned, s.starsPossible);
        for (const auto& [name, boat] : game->getBoats()) {
            ++s.boats;
            s.boatsOwned += boat.isOwned ? 1 : 0;
        }
        for (const auto& [name, driver] : game->getDrivers()) {
            ++s.drivers;
            s.driversOwned += driver.isOwned ? 1 : 0;
        }
        for (const auto& [name, decal] : game->getDecals()) {
            // Decals that cannot be earned are left out of both numbers, so the pair can reach a
            // full count such as 12/12.
            if (!decal.earnable) continue;
            ++s.decals;
            s.decalsOwned += decal.isOwned ? 1 : 0;
        }
    }
    if (const KyStatsManager* stats = KyStatsManager::instance()) {
        s.favouriteBoat = statsLocalize(stats->getFavouriteBoat());
        s.favouriteDriver = statsLocalize(stats->getFavouriteDriver());
    }
    if (const KyGameUtil* util = KyGameUtil::instance()) {
        const KyJsonContainer& sheet = util->getSheet("Tracks");
        const int column = KyGameUtil::findSheetColumn(sheet, "Track");
        // Row 0 is skipped as the heading row, so a sheet of 13 rows yields 12 tracks.
        for (int r = 1; r < sheet.size(); ++r) {
            // A missing "Track" column or a cell that is not a string still adds an empty name.
            // This keeps the track total equal to the number of data rows.
            const KyJsonContainer& cell = column >= 0 ? sheet[r][column] : KyJsonContainer::null;
            s.tracks.push_back(cell.getType() == KyJsonContainer::kString ? cell.asString() : std::string());
        }
    }
    // onlineAvailable is not assigned above, so it keeps its default of true and the online group
    // is built.
    return s;
}

std::string KyGameStatsEntity::formatTimePlayed(float seconds) {
    // Milliseconds are held to the int32 limit, which caps the display at 596:31:23. The
    // comparison with 0 also runs after the finite test, so NaN never reaches min.
    const double ms = std::isfinite(seconds) && seconds > 0.0f ? std::min(double(seconds) * 1000.0, 2147483647.0) : 0.0;
    // Integer division drops the fraction: 59.9 seconds show as 0:59, not 1:00.
    const int64_t total = int64_t(ms) / 1000;
    char text[32];
    // 3599 seconds give 59:59 and 3600 give 1:00:00. Minutes are padded to two digits only when
    // hours stand before them.
    if (total < 3600)
        std::snprintf(text, sizeof text, "%d:%02d", int(total / 60), int(total % 60));
    else
        std::snprintf(text, sizeof text, "%d:%02d:%02d", int(total / 3600), int(total / 60 % 60), int(total % 60));
    return text;
}

// Rows are appended in display order and the vector is not cleared. The text after "Stat_" selects
// the label and need not match the key in the statistics, as with "TimePlayed" and "TotalTime".
void KyGameStatsEntity::buildRows(const KyJsonContainer& stats, const Sources& s, std::vector<Row>& rows) {
    // No stars and no earnable decals leave the progress at 0.
    const float progress = std::isfinite(s.gameProgress) ? std::clamp(s.gameProgress, 0.0f, 1.0f) : 0.0f;
    char percent[16];
    // The cast truncates, so 0.999 shows 99% rather than claiming completion early. The clamp
    // above keeps the text within four characters.
    std::snprintf(percent, sizeof percent, "%d%%", int(progress * 100.0f));
    statsAdd(rows, "GameProgress", percent);
    // For these three the row name is also the key in the statistics, so one list serves both.
    for (const char* name : {"CareerGamesPlayed", "CareerWins", "CareerPodiums"})
        statsAdd(rows, name, statsThousands(statsInt(stats[name])));
    statsAdd(rows, "CareerStars", statsPair(s.starsEarned, s.starsPossible));
    statsSeparator(rows);
    statsAdd(rows, "FavoriteBoat", s.favouriteBoat);
    statsAdd(rows, "FavoriteDriver", s.favouriteDriver);
    statsSeparator(rows);
    statsAdd(rows, "BoatsOwned", statsPair(s.boatsOwned, s.boats));
    statsAdd(rows, "DriversOnTeam", statsPair(s.driversOwned, s.drivers));
    statsAdd(rows, "DecalsUnlocked", statsPair(s.decalsOwned, s.decals));
    statsSeparator(rows);
    statsAdd(rows, "TimePlayed", formatTimePlayed(statsFloat(stats["TotalTime"])));
    statsAdd(rows, "DistanceDriven", statsDistance(statsFloat(stats["TotalDistance"])));
    statsAdd(rows, "LongestJump", statsDistance(statsFloat(stats["LongestJump"])));
    statsAdd(rows, "WipeoutCount", statsThousands(statsInt(stats["WipeoutCount"])));
    // The separator belongs inside the condition; outside it, a table without online rows would
    // show two gaps in a row.
    if (s.onlineAvailable) {
        statsSeparator(rows);
        statsAdd(rows, "MultiPlayerGamesPlayed", statsThousands(statsInt(stats["MP_GamesPlayed"])));
        statsAdd(rows, "MultiPlayerPodiums", statsThousands(statsInt(stats["MP_Podiums"])));
        statsAdd(rows, "MultiPlayerWins", statsThousands(statsInt(stats["MP_Wins"])));
        statsAdd(rows, "MultiPlayerWinStreak", statsThousands(statsInt(stats["MP_LongestWinStreak"])));
    }
    statsSeparator(rows);
    const KyJsonContainer& eggs = stats["EasterEggs"];
    std::vector<std::string> keys;
    // Keys are collected only from an object; any other value leaves the list empty and counts as
    // 0 found.
    if (eggs.getType() == KyJsonContainer::kObject) eggs.getMemberKeys(keys);
    const int32_t found = int32_t(keys.size());
    statsAdd(rows, "EasterEggsFound", statsPair(found, int32_t(s.tracks.size())));
    for (const std::string& track : s.tracks) {
        const KyJsonContainer& egg = eggs.getType() == KyJsonContainer::kObject ? eggs[track] : KyJsonContainer::null;
        // Only a boolean true gives "1". A number, a string or an absent entry gives "0".
        const bool yes = egg.getType() == KyJsonContainer::kBool && egg.asBool();
        statsAdd(rows, "EasterEgg_" + track, yes ? "1" : "0");
    }
}

// ---------------------------------------------------------------- scrolling

KyRect KyGameStatsEntity::toScreen(const KyUIAnchor& anchor, const KyRect& rect) const {
    // The box is first mapped from authoring units to screen fractions, then anchored. The anchor
    // is a parameter because rows and scroll bar use altered copies of m_anchor.
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    KyRect out;
    anchor.apply(p.toNormalized(rect), out);
    return out;
}

// With spacing 40, separator spacing 20 and extra 30, ten rows and two separators measure 400 + 40
// + 30 = 470.
float KyGameStatsEntity::getContentHeight() const {
    float height = m_extraScrollMax;
    for (const Row& row : m_rows) height += row.label.empty() ? m_separatorSpacing : m_spacing;
    return height;
}

float KyGameStatsEntity::getMaxOffset() const {
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    // The panel's height is taken after anchoring and converted back to authoring units, so a
    // panel resized by its anchor scrolls by what really shows. A fraction of 0.5 at authoring
    // height 800 and scale 1 is 400, which leaves 70 to scroll for a content of 470.
    const float visible = p.scaleY != 0.0f ? toScreen(m_anchor, m_rect).height * p.authoringHeight / p.scaleY : 0.0f;
    const float most = getContentHeight() - visible;
    // Rows that fit leave nothing to scroll. The result must not go negative, since clampTarget
    // uses it as an upper bound above 0.
    return most > 0.0f ? most : 0.0f;
}

// The limit is computed afresh each time, so a change in rows or screen takes effect at the next
// clamp.
void KyGameStatsEntity::clampTarget() { m_target = std::clamp(m_target, 0.0f, getMaxOffset()); }

void KyGameStatsEntity::onUIGamePad(int32_t button, bool pressed) {
    // Only the press counts, so one push and release moves the rows once.
    if (!pressed || (button != 0 && button != 1)) return;
    // The target may pass an end here. The next tick clamps it before the offset follows, and the
    // log line clamps its own copy.
    m_target += button == 0 ? -m_gamePadScrollAmount : m_gamePadScrollAmount;
    kyLog("stats: scrolled to %.0f of %.0f\n", double(std::clamp(m_target, 0.0f, getMaxOffset())),
          double(getMaxOffset()));
}

void KyGameStatsEntity::onUITouch(int32_t touch, int32_t phase, const KyVector2& point) {
    // Other fingers are ignored, so a second touch can neither move the rows nor end the drag.
    if (touch != 0) return;
    if (phase == 0) {
        // A drag must start on the panel, but its later moves are not tested, so the finger may
        // slide off and keep scrolling.
        if (!statsContains(toScreen(m_anchor, m_rect), point)) return;
        m_dragging = 1;
        m_touchDown = point;
        // The target is remembered along with the finger's position, so each move is measured from
        // the start of the drag and errors do not add up.
        m_targetAtTouchDown = m_target;
    } else if (phase == 2 && m_dragging) {
        KyUIDrawParams p;
        getUIDrawParams(this, p);
        // The division below needs a scale other than zero.
        if (p.scaleY == 0.0f) return;
        // Moving the finger up brings later rows into view: from 0.6 to 0.5 at authoring height
        // 800 and scale 1 adds 80 to the target.
        m_target = m_targetAtTouchDown - (point.y - m_touchDown.y) * p.authoringHeight / p.scaleY;
        clampTarget();
    } else if (phase == 1 && m_dragging) {
        // The drift starts at the speed the drawn rows had in the last tick. It replaces whatever
        // drift was left from an earlier release.
        m_residualVelocity = m_velocity;
        m_dragging = 0;
    }
}

void KyGameStatsEntity::onUITick(float dt) {
    m_transition->tick(dt);
    if (!m_dragging) {
        // The power makes the decay independent of frame length. At 0.99 damping, a tenth of the
        // speed is left after half a second and a hundredth after one. The max keeps the base from
        // going negative, where a fractional power gives NaN.
        m_residualVelocity *= std::pow(std::max(0.0f, 1.0f - m_scrollResidualDamping), dt);
        m_target += m_residualVelocity * dt;
    }
    // Also while dragging: a pad press during a drag must not carry the
    // rows past either end.
    clampTarget();
    if (m_scrollLag > 0.0f) {
        // m_velocity is the step's running state and must survive between ticks; a release also
        // reads it as the drift speed.
        m_offset = criticallyDampedStep(m_offset, m_target, m_velocity, m_scrollLag, dt);
    } else {
        // Without lag the rows sit on the target. The speed is zeroed, so a release in this mode
        // starts no drift.
        m_offset = m_target;
        m_velocity = 0.0f;
    }
}

// ---------------------------------------------------------------- drawing

void KyGameStatsEntity::drawCell(const std::string& text, const std::string& font,
                                 const KyTextLayoutOptions& options, const KyRect& rect, const KyUIAnchor& anchor,
                                 const KyRect& clip, float depth) {
    KyGfxUtil* util = KyGfxUtil::instance();
    const KyFontDB* fonts = KyFontDB::instance();
    if (!util || !fonts || text.empty()) return;
    const KyFontDB::KyEntry& entry = fonts->getFont(font.c_str());
    // A copy, because the clip set below belongs to this table and must not leak into other users
    // of the font.
    KyFontDrawParams params = entry.params;
    // Clipping to the table is forced on for each cell, whatever the column's own "Clip" option
    // says; that one travels in the flags.
    params.clip = true;
    params.clipRect = clip;
    util->getFontDraw().drawString(depth, entry.getFont(), text.c_str(), params, toScreen(anchor, rect),
                                   options.toFontDrawFlags(), m_alpha, KyVector2(0.0f, 0.0f),
                                   int(KyGfxSortTranslucencyType::UiModulate));
}

void KyGameStatsEntity::drawTable(float alpha) {
    // drawCell reads the alpha from this member, so it must be set before the first cell.
    m_alpha = alpha;
    KyGfxUtil* util = KyGfxUtil::instance();
    if (!util) return;
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    KyUIAnchor rowAnchor = m_anchor;
    // Cells use plain top anchoring in place of top-bottom, while the clip box and background keep
    // the panel's own anchor.
    if (rowAnchor.vertical == KyUIAnchor::kTopBottom) rowAnchor.vertical = KyUIAnchor::kTop;
    const KyRect clip = toScreen(m_anchor, m_clipRect);
    // A positive offset lifts the rows. With offset 100 and spacing 40, the fourth row sits at
    // -100 + 120 = 20.
    float y = -m_offset;
    for (const Row& row : m_rows) {
        if (row.label.empty()) {
            y += m_separatorSpacing;
            continue;
        }
        // Both boxes are copies, so the authored rectangles are not shifted. Rows out of view are
        // still submitted and left to the clip.
        KyRect name = m_nameRect, value = m_valueRect;
        name.y += y;
        value.y += y;
        drawCell(row.label, m_nameFont, m_nameOptions, name, rowAnchor, clip, p.depth);
        drawCell(row.value, m_valueFont, m_valueOptions, value, rowAnchor, clip, p.depth);
        y += m_spacing;
    }

    // fmax returns the other operand for NaN, so a bad alpha ends as 0 and the byte conversions
    // below stay in range.
    const float a = std::fmin(std::fmax(alpha, 0.0f), 1.0f);
    const float most = getMaxOffset();
    // The boxes and the background need screen-to-clip on the stack; the strings above are drawn
    // without it.
    util->pushMatrix(util->getMatrix() * getUIScreenToClip());
    // The bar appears only when there is something to scroll, which also protects the division by
    // most below.
    if (most > 0.0f) {
        KyUIAnchor barAnchor = m_anchor;
        if (barAnchor.horizontal == KyUIAnchor::kLeftRight) barAnchor.horizontal = KyUIAnchor::kLeft;
        const float content = getContentHeight();
        // The thumb covers the same share of the bar as the panel does of the content: panel 400,
        // content 800 and bar 300 give 150.
        const float thumbHeight = content > 0.0f ? m_rect.height / content * m_scrollBarRect.height : 0.0f;
        KyRect thumb = m_scrollBarRect;
        thumb.height = thumbHeight;
        // The thumb travels only the space it leaves free, so it ends flush with the bar. Halfway
        // down, that bar of 300 with a thumb of 150 moves it by 75.
        thumb.y += std::clamp(m_offset / most, 0.0f, 1.0f) * (m_scrollBarRect.height - thumbHeight);
        KyColor fill = m_scrollBarColor, back = m_scrollBarBackColor;
        fill.a = uint8_t(std::round(float(fill.a) * a));
        back.a = uint8_t(std::round(float(back.a) * a));
        // The thumb is submitted before its track, so their layering rests on the extra depth
        // step.
        util->drawFilledRectangle2d(p.depth - 2.0f * kLayerStep, fill, toScreen(barAnchor, thumb));
        util->drawFilledRectangle2d(p.depth - kLayerStep, back, toScreen(barAnchor, m_scrollBarRect));
    }
    if (KyTexture* texture = m_background.getTexture()) {
        // A panel of zero height would divide by zero in the texture offset below.
        const float height = m_rect.height != 0.0f ? m_rect.height : 1.0f;
        const KyColor color{255, 255, 255, uint8_t(std::round(a * 255.0f))};
        // At speed 1 the picture shifts by a whole texture height per panel height scrolled:
        // offset 100 on a panel of 400 starts at 0.25. The background lies two depth steps on the
        // far side of the text.
        util->drawTexture2d(p.depth + 2.0f * kLayerStep, texture, color, toScreen(m_anchor, m_rect),
                            KyRect(0.0f, m_backgroundSpeed * m_offset / height, 1.0f, 1.0f),
                            uint32_t(KyGfxSortTranslucencyType::UiModulate));
    }
    util->popMatrix();
}

void KyGameStatsEntity::drawLayout(bool selected) {
    // Placeholders are added only to an empty table and stay in m_rows until the next load,
    // release or setRows.
    if (m_rows.empty())
        for (int i = 0; i < 25; ++i) m_rows.push_back({"Name", "Value"});
    KyGfxUtil* util = KyGfxUtil::instance();
    if (!util) return;
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    util->pushMatrix(util->getMatrix() * getUIScreenToClip());
    if (selected)
        for (const KyRect* r : {&m_rect, &m_clipRect, &m_nameRect, &m_valueRect})
            util->drawRectangleOutline2d(p.depth, kStatsWhite, p.toNormalized(*r));
    // Popped before drawTable, which pushes the same transform itself; left in place it would
    // apply twice.
    util->popMatrix();
    drawTable(1.0f);
    util->pushMatrix(util->getMatrix() * getUIScreenToClip());
    util->drawRectangleOutline2d(p.depth, kStatsWhite, p.toNormalized(m_scrollBarRect));
    util->popMatrix();
}
