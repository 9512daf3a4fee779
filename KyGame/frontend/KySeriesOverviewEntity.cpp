/*
 * Builds the tiers and series of the career strip from SeriesDB and the "Events" sheet, then draws
 * and hit-tests them. buildItems creates the tiers first and the series after them, because each
 * tier lists its series by index into m_series. Selecting a series expands its tier and writes the
 * choice to the game config and the font macros. The boxes depend on which tier is expanded, so
 * layoutTiers has to run after those flags change. They are stored relative to the content origin,
 * which hitTest and drawStrip both add, so touches match what is drawn.
 */
#include "KySeriesOverviewEntity.h"

#include <algorithm>

#include "KyAssetFactory.h"
#include "KyAssetNameProperty.h"
#include "KyAssetProperty.h"
#include "KyBasicProperty.h"
#include "KyFontEnumProperty.h"
#include "KyFontMacros.h"
#include "KyGameConfig.h"
#include "KyGameManager.h"
#include "KyGameUtil.h"
#include "KyGfxSortKey.h"
#include "KyGfxUtil.h"
#include "KyHorizontalListEntity.h"
#include "KyJsonContainer.h"
#include "KyLog.h"
#include "KyParams.h"
#include "KyScriptComponent.h"
#include "KyStatsManager.h"
#include "KyStorageManager.h"
#include "KyStringDB.h"
#include "KyTexture.h"
#include "KyTextureAsset.h"
#include "KyTransitionComponent.h"
#include "KyUIDrawParams.h"

const KyTypeRecord KySeriesOverviewEntity::kTypeRecord{"KySeriesOverviewEntity", &KyOverviewEntity::kTypeRecord};

namespace {
using SeriesTextureProperty = KyAssetProperty<KyTextureAsset>;

// A cell of another type reads as an empty string, which callers take as "not given".
std::string seriesText(const KyJsonContainer& cell) {
    return cell.getType() == KyJsonContainer::kString ? cell.asString() : std::string();
}

// Without a string database the id itself is shown.
std::string seriesLocalised(const std::string& id) {
    KyStringDB* strings = KyStringDB::instance();
    return strings ? strings->getString(id.c_str()) : id;
}

// A whole number from an int, 64-bit int or float cell; `fallback` else.
int64_t seriesNumber(const KyJsonContainer& cell, int64_t fallback) {
    switch (cell.getType()) {
    case KyJsonContainer::kInt:
    case KyJsonContainer::kInt64: return cell.asInt64();
    case KyJsonContainer::kFloat: {
        const float f = cell.asFloat();
        // The check keeps the cast defined: NaN fails both comparisons and gives the fallback, as
        // does a value outside the 32-bit range. The upper bound is exclusive because 2147483648
        // is exact as a float while 2147483647 is not. Fractions are cut towards zero, so 2.9
        // becomes 2.
        return f >= -2147483648.0f && f < 2147483648.0f ? int64_t(f) : fallback;
    }
    default: return fallback;
    }
}

// Numbers count as true unless they are 0 after truncation, so a float 0.5 is false; a string is
// false whatever it says.
bool seriesFlag(const KyJsonContainer& cell) {
    if (cell.getType() == KyJsonContainer::kBool) return cell.asBool();
    return seriesNumber(cell, 0) != 0;
}

// {"R", "G", "B", "A"} with each channel clamped to a byte; white when the
// value is no object, a missing alpha opaque.
KyColor seriesColor(const KyJsonContainer& value) {
    KyColor c{255, 255, 255, 255};
    if (value.getType() != KyJsonContainer::kObject) return c;
    auto channel = [&](const char* name, uint8_t& out, uint8_t fallback) {
        out = uint8_t(std::clamp<int64_t>(seriesNumber(value[name], fallback), 0, 255));
    };
    // Inside an object a missing R, G or B counts as 0, so "R" 255 alone gives opaque red, not
    // white. A channel of 300 becomes 255.
    channel("R", c.r, 0);
    channel("G", c.g, 0);
    channel("B", c.b, 0);
    channel("A", c.a, 255);
    return c;
}

// Returns null for an empty name or without a factory. Otherwise the caller holds the asset and
// must give it back through releaseSeriesTexture.
KyTextureAsset* createSeriesTexture(const KyJsonContainer& name) {
    const std::string text = seriesText(name);
    KyAssetFactory* factory = KyAssetFactory::instance();
    if (text.empty() || !factory) return nullptr;
    return factory->createAsset<KyTextureAsset>(text.c_str());
}

// Takes the pointer by reference and clears it, so a second call on the same pointer does nothing.
void releaseSeriesTexture(KyTextureAsset*& asset) {
    if (asset)
        if (KyAssetFactory* factory = KyAssetFactory::instance()) factory->releaseAsset(asset);
    asset = nullptr;
}

KyTexture* seriesTextureOf(const KyTextureAsset* asset) { return asset ? asset->getTexture() : nullptr; }

// All four edges count as inside; where two boxes touch, the one tested first gets the touch.
bool seriesBoxContains(const KyRect& r, float u, float v) {
    return u >= r.x && u <= r.x + r.width && v >= r.y && v <= r.y + r.height;
}

// True only when the whole inner box fits; one that sticks out on any side fails.
bool seriesBoxInside(const KyRect& inner, const KyRect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

KyRect seriesOffset(const KyRect& r, const KyVector2& by) { return KyRect(r.x + by.x, r.y + by.y, r.width, r.height); }

const KyJsonContainer& seriesDatabase() {
    const KyGameUtil* util = KyGameUtil::instance();
    return util ? util->getDatabase("SeriesDB") : KyJsonContainer::null;
}

// Whether the series has an event the player can race and has never
// finished: an "Events" row of the series, not locked, without a stored
// place.
bool hasPendingEvent(const std::string& series) {
    const KyGameUtil* util = KyGameUtil::instance();
    KyStorageManager* storage = KyStorageManager::instance();
    if (!util || !storage) return false;
    const KyJsonContainer& events = util->getSheet("Events");
    const int seriesCol = KyGameUtil::findSheetColumn(events, "Series");
    const int eventCol = KyGameUtil::findSheetColumn(events, "Event");
    if (seriesCol < 0 || eventCol < 0) return false;
    // Read through a const reference, so looking up places goes through the const operator[] and
    // not the one meant for writing.
    const KyJsonContainer& stats = static_cast<const KyJsonContainer&>(storage->getUserData())["Stats"]["Events"];
    // Row 0 is skipped, as it is no event row.
    for (int r = 1; r < events.size(); ++r) {
        const KyJsonContainer& row = events[r];
        if (row[seriesCol].getType() != KyJsonContainer::kString || row[seriesCol].asString() != series) continue;
        const std::string event = seriesText(row[eventCol]);
        if (util->isEventLocked(event)) continue;
        // Only an integer place counts as finished; a missing entry or another type leaves the
        // event pending. One such event settles the answer.
        if (stats[event]["Place"].getType() != KyJsonContainer::kInt) return true;
    }
    return false;
}
}  // namespace

KySeriesOverviewEntity::KySeriesOverviewEntity() {
    using Float = KyBasicProperty<float, KyProperty::kFloat>;
    using Rect = KyBasicProperty<KyRect, KyProperty::kRect>;
    using Vector2 = KyBasicProperty<KyVector2, KyProperty::kVector2>;
    using Color = KyBasicProperty<KyColor, KyProperty::kColor>;
    createScript();
    m_transition = addComponent(new KyTransitionComponent(this));

    KyProperties& p = getProperties();
    // Wraps a property whose change must run the rebuild, such as the tier widths the boxes are
    // computed from. It returns the property so that it can enclose the add call.
    auto rebuild = [this](KyProperty* property) {
        property->notify = true;
        property->setWatcher(this, &KySeriesOverviewEntity::rebuild);
        return property;
    };
    const char* texture = KyTextureAsset::kTypeRecord.className;
    rebuild(p.add(new Rect("Overview Display Rect", m_displayRect)));
    p.add(new Float("Minimum Display Rect Width", m_minDisplayWidth));
    // The texture properties are kept as members because drawStrip fetches their assets from them
    // at each draw.
    m_cornersInsideProperty = p.add(new SeriesTextureProperty("List Corners Inside Texture", m_cornersInsideName));
    m_cornersOutsideProperty = p.add(new SeriesTextureProperty("List Corners Outside Texture", m_cornersOutsideName));
    p.add(new Color("List Corners Color", m_cornersColor));
    p.add(new Float("List Corners Thickness", m_cornersThickness));
    p.add(new Vector2("List Outline Offset", m_outlineOffset));
    m_selectionProperty = p.add(new SeriesTextureProperty("Selection Texture", m_selectionName));
    p.add(new Vector2("Selection Size", m_selectionSize));
    rebuild(p.add(new Vector2("Tier Item Width", m_tierItemWidth)));
    rebuild(p.add(new Vector2("Tier Sub-Item Width", m_tierSubItemWidth)));
    rebuild(p.add(new Float("Tier Item Spacing", m_tierItemSpacing)));
    rebuild(p.add(new KyAssetNameProperty(texture, "List Item Mask Texture", m_maskName)));
    rebuild(p.add(new Vector2("Max List Item Size Override", m_maxListItemSizeOverride)));
    rebuild(p.add(new KyAssetNameProperty(texture, "Locked Image", m_lockedImageName)));
    rebuild(p.add(new KyFontEnumProperty("Locked Text Font", m_lockedTextFont)));
    addTextGroupProperties({"Locked Text Horizontal Alignment", "Locked Text Vertical Alignment", "Locked Text Clip",
                            "Locked Text Wordbreak", "Locked Text ShrinkToFit", "Locked Text Rect"},
                           m_lockedTextOptions, m_lockedTextRect);
    // This property is created by the group call above, so it can only be looked up afterwards;
    // the helper dereferences the result and needs it to exist.
    rebuild(findProperty("Locked Text Rect"));

    m_script->addInputPlug("SelectTier", KyParamDecl(), [this](const KyParams& params) {
        const int32_t t = KyParams::KyAccessor(params).getInt();
        if (t >= 0 && t < int32_t(m_tiers.size())) selectTier(t);
        return KyRetVal::none();
    });
    m_script->addOutputPlug("ItemChosen", KyParamDecl());
    m_script->addOutputPlug("ItemLocked", KyParamDecl());

    getEventMap().registerHandler(
        "OnUITick", [this](const KyParams& params) { onUITick(KyParams::KyAccessor(params).getFloat()); });
    getEventMap().registerHandler("OnUITouch", [this](const KyParams& params) {
        KyParams::KyAccessor in(params);
        // The accessor hands out the parameters one after another. Index and phase go into locals
        // first, since C++ does not fix the order in which the arguments of a call are evaluated.
        const int32_t index = in.getInt();
        const int32_t phase = in.getInt();
        onUITouch(index, phase, in.getVector2());
    });
    getEventMap().registerHandler("OnUIDraw", [this](const KyParams&) { drawStrip(); });
}

KySeriesOverviewEntity::~KySeriesOverviewEntity() { clearItems(); }

// ---------------------------------------------------------------- items

void KySeriesOverviewEntity::clearItems() {
    // The tiers hold plain pointers, so clearing the vector alone would not release the assets.
    // Both vectors are emptied together because the tiers' series lists are indices into m_series.
    for (KyOverviewTier& tier : m_tiers) {
        releaseSeriesTexture(tier.itemImage);
        releaseSeriesTexture(tier.seriesImage);
        releaseSeriesTexture(tier.lockedSeriesImage);
        releaseSeriesTexture(tier.bonusSeriesImage);
        releaseSeriesTexture(tier.lockedBonusSeriesImage);
    }
    m_tiers.clear();
    m_series.clear();
}

void KySeriesOverviewEntity::buildItems() {
    clearItems();
    const KyJsonContainer& db = seriesDatabase();
    const KyJsonContainer& tiers = db["Tiers"];
    // A missing or non-array "Tiers" gives no iterations, hence an empty strip.
    for (int i = 0; i < (tiers.getType() == KyJsonContainer::kArray ? tiers.size() : 0); ++i) {
        const KyJsonContainer& entry = tiers[i];
        KyOverviewTier tier;
        // Every entry is pushed, so a tier's index equals its position in m_tiers; selectTier and
        // the drawing rely on that.
        tier.index = i;
        tier.itemImage = createSeriesTexture(entry["ItemImage"]);
        tier.seriesImage = createSeriesTexture(entry["SubItemImage"]);
        tier.lockedSeriesImage = createSeriesTexture(entry["LockedSubItemImage"]);
        tier.bonusSeriesImage = createSeriesTexture(entry["BonusSubItemImage"]);
        tier.lockedBonusSeriesImage = createSeriesTexture(entry["LockedBonusSubItemImage"]);
        tier.color = seriesColor(entry["Color"]);
        m_tiers.push_back(tier);
    }

    const KyGameUtil* util = KyGameUtil::instance();
    const KyGameManager* profile = KyGameManager::instance();
    // The series' stat cap is copied only when the current difficulty caps stats; otherwise the
    // item keeps its default level.
    const bool capped = profile && profile->getDifficultyRow().statsCappingEnabled;
    const KyJsonContainer& events = util ? util->getSheet("Events") : KyJsonContainer::null;
    const KyJsonContainer& series = db["Series"];
    for (int i = 0; i < (series.getType() == KyJsonContainer::kArray ? series.size() : 0); ++i) {
        const KyJsonContainer& entry = series[i];
        KyOverviewSeriesItem item;
        item.name = seriesText(entry["Name"]);
        item.description = item.name + "_Desc";
        item.index = i;
        // A missing or non-numeric tier becomes -1, as does any negative one, and the range check
        // below then leaves the series off the strip. The upper clamp keeps the value within
        // int32_t.
        item.tier = int32_t(std::clamp<int64_t>(seriesNumber(entry["Tier"], -1), -1, 2147483647));
        item.image = "UI/SeriesIcons/" + item.name;
        item.mask = m_maskName;
        if (capped) item.maxStatLevel = int32_t(std::clamp<int64_t>(seriesNumber(entry["MaxStatLevel"], 0), -2147483647, 2147483647));
        item.bonus = seriesFlag(entry["Bonus"]);
        item.locked = util && util->isSeriesLocked(item.name);
        // The locked text comes from the first matching sheet row's "LockedString" id; without a
        // row or an id the item keeps its default text.
        if (item.locked)
            if (const KyJsonContainer* row = KyGameUtil::findSheetRow(events, "Series", item.name.c_str())) {
                const std::string id = seriesText(KyGameUtil::sheetCell(events, *row, "LockedString"));
                if (!id.empty()) item.lockedText = seriesLocalised(id);
            }
        // A series whose stars total 0 is marked here, and onItemSelected turns the mark into the
        // config's bossBattle flag.
        item.noStars = profile && profile->getSeriesStarsMax(item.name) == 0;
        m_series.push_back(item);
        // A series whose tier is not there keeps its item but has no box.
        if (item.tier >= 0 && item.tier < int32_t(m_tiers.size())) m_tiers[size_t(item.tier)].series.push_back(i);
    }
    // Both steps need the finished lists: the layout walks each tier's series, and the choice goes
    // through all items.
    layoutTiers();
    chooseInitialSeries();
}

// Takes the first series in table order that is unlocked, not a bonus and still has a pending
// event. Without a stats manager, or when no series qualifies, the initial index is left alone.
void KySeriesOverviewEntity::chooseInitialSeries() {
    if (!KyStatsManager::instance()) return;
    KyStorageManager* storage = KyStorageManager::instance();
    for (const KyOverviewSeriesItem& item : m_series) {
        if (item.locked || item.bonus || !hasPendingEvent(item.name)) continue;
        if (!storage) return;
        KyJsonContainer& data = storage->getGameData();
        int held = 0;
        static_cast<const KyJsonContainer&>(data)["SeriesOverride"].getValue(held);
        // The jump happens once per new candidate. With 2 stored and series 3 now first, the list
        // starts at 3 and 3 is stored; on the next build they are equal and the initial index is
        // not touched.
        if (held != item.index) {
            setInitialItemIndex(item.index);
            data["SeriesOverride"].putValue(item.index);
        }
        // The search ends at the first candidate even when nothing was changed, so later series
        // are not considered.
        return;
    }
}

// The index must be valid, as it is not checked. The fields shared with other items come from
// fillItemData, the lock's look from this entity's properties.
void KySeriesOverviewEntity::getItem(int32_t index, KyHorizontalListItemData& data) const {
    const KyOverviewSeriesItem& item = m_series[size_t(index)];
    fillItemData(item, data);
    data.locked = item.locked;
    data.lockedText = item.lockedText;
    data.lockedImageName = m_lockedImageName;
    data.lockedTextFont = m_lockedTextFont;
    data.lockedTextOptions = m_lockedTextOptions;
    data.lockedTextRect = m_lockedTextRect;
}

// The index must be one of m_series. Selecting the current series again returns at once, without a
// new layout or new config values.
void KySeriesOverviewEntity::onItemSelected(int32_t index) {
    if (index == m_selectedSeries) return;
    // A series without a place on the strip collapses every tier.
    m_selectedTier = -1;
    for (KyOverviewTier& tier : m_tiers) {
        // A series is listed in one tier at most, so this leaves no more than one tier expanded.
        tier.expanded = std::find(tier.series.begin(), tier.series.end(), index) != tier.series.end();
        if (tier.expanded) m_selectedTier = tier.index;
    }
    m_selectedSeries = index;
    // Must follow the loop above, since an expanded tier takes one box per series and a collapsed
    // one a single box.
    layoutTiers();
    const KyOverviewSeriesItem& item = m_series[size_t(index)];
    KyGameConfig& config = KyGameConfig::current();
    config.seriesName = item.name;
    config.statLevelCap = item.maxStatLevel;
    config.bossBattle = item.noStars;
    // The macros take localised text, while the config above keeps the raw series name. The star
    // counts also need the profile.
    if (KyFontMacros* macros = KyFontMacros::instance()) {
        macros->setMacro("SELECTED_SERIES", seriesLocalised(item.name).c_str());
        macros->setMacro("SELECTED_SERIES_DESC", seriesLocalised(item.description).c_str());
        if (const KyGameManager* profile = KyGameManager::instance()) {
            macros->setMacroFormat("SELECTED_SERIES_STARS_EARNED", "%d", profile->getSeriesStarsEarned(item.name));
            macros->setMacroFormat("SELECTED_SERIES_STARS_MAX", "%d", profile->getSeriesStarsMax(item.name));
            kyLog("series: %s (tier %d%s%s), stars %d of %d\n", item.name.c_str(), item.tier, item.bonus ? ", bonus" : "",
                  item.locked ? ", locked" : "", profile->getSeriesStarsEarned(item.name),
                  profile->getSeriesStarsMax(item.name));
        }
    }
}

void KySeriesOverviewEntity::onItemChosen(int32_t) { m_script->fire("ItemChosen"); }

void KySeriesOverviewEntity::onItemLocked(int32_t) { m_script->fire("ItemLocked"); }

// ---------------------------------------------------------------- strip

void KySeriesOverviewEntity::layoutTiers() {
    // Walks x from left to right, with one spacing before the first box and one after each. With
    // spacing 10, collapsed width 40 and sub-item width 100, a collapsed tier sits at 10, an
    // expanded tier's two series at 60 and 170, and the next collapsed tier at 280; the content
    // width is then 330.
    const float spacing = m_tierItemSpacing;
    const float h = m_displayRect.height;
    float x = spacing;
    for (KyOverviewTier& tier : m_tiers) {
        // A tier without series takes no room; drawing and hit testing skip it too, so its box is
        // not used.
        if (tier.series.empty()) continue;
        if (!tier.expanded) {
            tier.box = KyRect(x, h / 2.0f - m_tierItemWidth.y / 2.0f, m_tierItemWidth.x, m_tierItemWidth.y);
            x += spacing + m_tierItemWidth.x;
            continue;
        }
        for (int32_t s : tier.series) {
            m_series[size_t(s)].box =
                KyRect(x, h / 2.0f - m_tierSubItemWidth.y / 2.0f, m_tierSubItemWidth.x, m_tierSubItemWidth.y);
            x += m_tierSubItemWidth.x + spacing;
        }
    }
    m_contentWidth = x;
    // The minimum widens the strip but not the content. For a display rect from 0 to 1000, a
    // minimum of 400 and content of 330, the strip spans 300 to 700 while the boxes start from
    // 335, still centred.
    const float width = std::max(m_minDisplayWidth, m_contentWidth);
    m_stripBox = KyRect(m_displayRect.x + m_displayRect.width / 2.0f - width / 2.0f, m_displayRect.y, width,
                        m_displayRect.height);
}

// Uses the content width and not the strip's, so the boxes stay centred when the minimum width
// makes the strip wider than they need.
KyVector2 KySeriesOverviewEntity::getContentOrigin() const {
    return KyVector2(m_displayRect.x + m_displayRect.width / 2.0f - m_contentWidth / 2.0f, m_displayRect.y);
}

void KySeriesOverviewEntity::selectTier(int32_t t) {
    // An empty tier is refused because front() below needs at least one series.
    if (t < 0 || t >= int32_t(m_tiers.size()) || m_tiers[size_t(t)].series.empty()) return;
    for (KyOverviewTier& tier : m_tiers) tier.expanded = tier.index == t;
    layoutTiers();
    m_selectedTier = t;
    // Opening a tier goes to its first series in SeriesDB order.
    const int32_t first = m_tiers[size_t(t)].series.front();
    if (m_list) m_list->setSelectedIndex(first, false);
    m_selectedSeries = first;
}

void KySeriesOverviewEntity::onUITick(float dt) { m_transition->tick(dt); }

void KySeriesOverviewEntity::onUITouch(int32_t index, int32_t phase, const KyVector2& position) {
    if (index == 0 && phase == 1) hitTest(position);
}

void KySeriesOverviewEntity::hitTest(const KyVector2& position) {
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    // Undoes the UI scale and offset to reach the units of the boxes. With an authoring width of
    // 1000, a touch at 0.5, an offset of 100 and a scale of 2, u is (500 - 100) / 2 = 200. The
    // scales must not be 0.
    const float u = (p.authoringWidth * position.x - p.positionX) / p.scaleX;
    const float v = (p.authoringHeight * position.y - p.positionY) / p.scaleY;
    const KyVector2 origin = getContentOrigin();
    for (const KyOverviewTier& tier : m_tiers) {
        if (tier.series.empty()) continue;
        if (!tier.expanded) {
            if (seriesBoxContains(seriesOffset(tier.box, origin), u, v)) {
                selectTier(tier.index);
                // Leaving at once matters: selectTier has just moved the boxes, and going on would
                // test the same touch against the new layout with the old origin.
                return;
            }
            continue;
        }
        for (int32_t s : tier.series)
            if (seriesBoxContains(seriesOffset(m_series[size_t(s)].box, origin), u, v)) {
                // The list centres it and calls back; without one it is
                // centred here.
                if (m_list)
                    m_list->setSelectedIndex(s, false);
                else
                    onItemSelected(s);
                return;
            }
    }
}

// Falls back to a plain shape when there is no texture: a disc for an ellipse, else a rectangle.
// It uses KyGfxUtil unchecked, so the caller must have made sure that it exists, as drawStrip
// does.
void KySeriesOverviewEntity::drawBox(const KyUIDrawParams& params, KyTextureAsset* texture, const KyRect& box,
                                     const KyColor& color, float depth, bool ellipse) const {
    KyGfxUtil* util = KyGfxUtil::instance();
    const KyRect screen = params.toNormalized(box);
    if (KyTexture* t = seriesTextureOf(texture))
        util->drawTexture2d(depth, t, color, screen, KyRect(0.0f, 0.0f, 1.0f, 1.0f),
                            uint32_t(KyGfxSortTranslucencyType::UiModulate));
    else if (ellipse)
        util->drawFilledEllipse2d(depth, color, screen, 8);
    else
        util->drawFilledRectangle2d(depth, color, screen);
}

// Builds the pill from two discs as wide as the box is high and a rectangle joining their centres.
// A box 60 wide and 20 high gets discs at 0 to 20 and 40 to 60 and a rectangle from 10 to 50. The
// width must be at least the height, or the rectangle's width turns negative.
void KySeriesOverviewEntity::drawTierPill(const KyUIDrawParams& params, const KyRect& t, const KyColor& color,
                                          float depth) const {
    KyGfxUtil* util = KyGfxUtil::instance();
    util->drawFilledEllipse2d(depth, color, params.toNormalized(KyRect(t.x, t.y, t.height, t.height)), 8);
    util->drawFilledEllipse2d(depth, color,
                              params.toNormalized(KyRect(t.x + t.width - t.height, t.y, t.height, t.height)), 8);
    util->drawFilledRectangle2d(depth, color,
                                params.toNormalized(KyRect(t.x + t.height / 2.0f, t.y, t.width - t.height, t.height)));
}

void KySeriesOverviewEntity::drawStrip() {
    KyGfxUtil* util = KyGfxUtil::instance();
    if (!util) return;
    // While the list comes in, the strip waits for its second half; a list
    // that has come in shows it whatever phase it last drew in.
    if (m_list && m_list->isTransitioning() && m_list->getPhase() != 1) return;
    KyUIDrawParams params;
    getUIDrawParams(this, params);
    const float d = params.depth;
    KyRect strip = m_stripBox;
    if (m_list && m_list->isTransitioning()) {
        const float f = m_list->getItemTransitionProgress();
        // The strip is centred on the display rect, so o is that rect's left edge. With o at 0, a
        // strip at 200 of width 600 and a minimum of 400, halfway gives x 100 and width 500; at 1
        // the strip is in its final place.
        const float o = m_stripBox.x + m_stripBox.width / 2.0f - m_displayRect.width / 2.0f;
        strip.x = o + (m_stripBox.x - o) * f;
        strip.width = m_minDisplayWidth + (m_stripBox.width - m_minDisplayWidth) * f;
    }
    // The offset pushes the outline out on both sides, hence twice the offset in width and height.
    const KyRect outline(strip.x - m_outlineOffset.x, strip.y - m_outlineOffset.y, strip.width + 2.0f * m_outlineOffset.x,
                         strip.height + 2.0f * m_outlineOffset.y);
    const KyVector2 origin = getContentOrigin();
    const KyColor white{255, 255, 255, 255};
    // Paired with the popMatrix at the end; a return added in between would leave the matrix on
    // the stack.
    util->pushMatrix(util->getMatrix() * getUIScreenToClip());
    for (const KyOverviewTier& tier : m_tiers) {
        if (tier.series.empty()) continue;
        if (!tier.expanded) {
            const KyRect box = seriesOffset(tier.box, origin);
            // The outline also acts as the clip: a box not wholly inside is left out, so during
            // the transition boxes show up only once the outline has reached them.
            if (!seriesBoxInside(box, outline)) continue;
            // The texture is tested here because drawBox would fall back to a rectangle, while a
            // collapsed tier should become a pill.
            if (tier.itemImage && seriesTextureOf(tier.itemImage))
                drawBox(params, tier.itemImage, box, tier.color, d - kLayerStep, false);
            else
                drawTierPill(params, box, tier.color, d - kLayerStep);
            continue;
        }
        for (int32_t s : tier.series) {
            const KyOverviewSeriesItem& item = m_series[size_t(s)];
            const KyRect box = seriesOffset(item.box, origin);
            if (!seriesBoxInside(box, outline)) continue;
            // The picture belongs to the tier and depends only on the series' bonus and locked
            // flags, so series of one tier with the same flags look alike.
            KyTextureAsset* picture = item.bonus ? (item.locked ? tier.lockedBonusSeriesImage : tier.bonusSeriesImage)
                                                 : (item.locked ? tier.lockedSeriesImage : tier.seriesImage);
            drawBox(params, picture, box, tier.color, d - kLayerStep, true);
            if (tier.index == m_selectedTier && s == m_selectedSeries) {
                // Centres the marker on the box whatever its size: for a box at 60 of width 100, a
                // marker 120 wide starts at 50.
                const KyRect marker(box.x + box.width / 2.0f - m_selectionSize.x / 2.0f,
                                    box.y + box.height / 2.0f - m_selectionSize.y / 2.0f, m_selectionSize.x,
                                    m_selectionSize.y);
                // In front of the box: a box without a picture is a filled disc.
                drawBox(params, m_selectionProperty->getAsset(), marker, white, d - 2.0f * kLayerStep, false);
            }
        }
    }
    const KyRect screen = params.toNormalized(outline);
    // Converts the thickness to a share of the screen on each axis: 4 at scale 1 and an authoring
    // width of 1000 gives 0.004.
    const KyVector2 thickness(m_cornersThickness * params.scaleX / params.authoringWidth,
                              m_cornersThickness * params.scaleY / params.authoringHeight);
    // Drawn one layer step behind the entity's depth, so the boxes and the marker, which lie in
    // front of it, stay visible.
    util->drawOutlinedBoxes(d + kLayerStep, seriesTextureOf(m_cornersInsideProperty->getAsset()),
                            seriesTextureOf(m_cornersOutsideProperty->getAsset()), m_cornersColor,
                            KyColor{0, 0, 0, 0}, thickness, &screen, 1,
                            KyVector2(params.authoringWidth, params.authoringHeight));
    util->popMatrix();
}

// Draws the same strip as "OnUIDraw", whatever the flag is.
void KySeriesOverviewEntity::drawLayout(bool) { drawStrip(); }
