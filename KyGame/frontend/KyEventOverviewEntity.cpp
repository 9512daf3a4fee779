/*
 * Lists the events of the current series and carries the player's pick into the game
 * configuration. buildItems() turns matching rows of the "Events" sheet into m_events, and
 * getItem() dresses an entry for the list. onItemSelected() publishes the highlighted event
 * through text and image macros, and onItemChosen() sets up the race or championship before firing
 * "ItemChosen". A half-finished championship first asks the player a question; m_messageBoxId is
 * nonzero while that box is open. Item indices are positions in m_events, whereas an item's row
 * field is its position in the sheet.
 */
#include "KyEventOverviewEntity.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "KyAssetNameProperty.h"
#include "KyBasicProperty.h"
#include "KyFontEnumProperty.h"
#include "KyFontMacros.h"
#include "KyGameConfig.h"
#include "KyGameManager.h"
#include "KyGameSetup.h"
#include "KyGameUtil.h"
#include "KyGfxImageMacros.h"
#include "KyJsonContainer.h"
#include "KyLog.h"
#include "KyPopupManager.h"
#include "KyScriptComponent.h"
#include "KyStatsManager.h"
#include "KyStorageManager.h"
#include "KyStringDB.h"
#include "KyStringProperty.h"
#include "KyStringUtil.h"
#include "KyTextureAsset.h"

const KyTypeRecord KyEventOverviewEntity::kTypeRecord{"KyEventOverviewEntity", &KyOverviewEntity::kTypeRecord};

namespace {
// A cell that is missing or not a string reads as empty text, so callers need to test for one case
// only.
std::string eventText(const KyJsonContainer& cell) {
    return cell.getType() == KyJsonContainer::kString ? cell.asString() : std::string();
}

std::string eventLocalised(const std::string& id) {
    KyStringDB* strings = KyStringDB::instance();
    // Without a string table the identifier itself is shown.
    return strings ? strings->getString(id.c_str()) : id;
}

// A whole number from an int, 64-bit int or finite float cell (cut toward
// zero and held in the int range); 0 for anything else.
int32_t eventWholeNumber(const KyJsonContainer& cell) {
    switch (cell.getType()) {
    case KyJsonContainer::kInt:
    // Clamped as 64 bits before narrowing: 3000000000 becomes 2147483647 instead of wrapping to a
    // negative number.
    case KyJsonContainer::kInt64: return int32_t(std::clamp<int64_t>(cell.asInt64(), INT_MIN, INT_MAX));
    case KyJsonContainer::kFloat: {
        const float f = std::trunc(cell.asFloat());
        // The upper bound is the largest float below 2^31. INT_MAX itself would round up to 2^31
        // as a float, and casting that to int32_t is undefined. So -2.7 gives -2, 3e9 gives
        // 2147483520, and NaN or infinity gives 0.
        return std::isfinite(f) ? int32_t(std::clamp(f, -2147483648.0f, 2147483520.0f)) : 0;
    }
    default: return 0;
    }
}

// Unlike eventWholeNumber() this keeps the fraction, since times may need it; a non-finite value
// counts as 0.
float eventSeconds(const KyJsonContainer& cell) {
    switch (cell.getType()) {
    case KyJsonContainer::kInt:
    case KyJsonContainer::kInt64: return float(cell.asInt64());
    case KyJsonContainer::kFloat: return std::isfinite(cell.asFloat()) ? cell.asFloat() : 0.0f;
    default: return 0.0f;
    }
}

const KyJsonContainer& eventsSheet() {
    const KyGameUtil* util = KyGameUtil::instance();
    // The fallback is a shared null container, so the returned reference is valid with or without
    // the game utility.
    return util ? util->getSheet("Events") : KyJsonContainer::null;
}

// The cell `offset` columns right of `column` in row `row` of the sheet.
const KyJsonContainer& eventCell(const KyJsonContainer& rows, int32_t row, const char* column, int offset = 0) {
    const int col = KyGameUtil::findSheetColumn(rows, column);
    // Row 0 is refused because event rows start at 1, as in buildItems().
    if (col < 0 || row <= 0 || row >= rows.size()) return KyJsonContainer::null;
    return rows[row][col + offset];
}

void multiEventProgress(const std::string& name, int32_t& progress, int32_t& count) {
    // Both outputs are zeroed first, so without the game utility the caller sees 0 of 0, which
    // counts as not begun.
    progress = count = 0;
    if (const KyGameUtil* util = KyGameUtil::instance()) util->getMultiEventProgress(name, progress, count);
}

std::string eventDecimal(int32_t n) { return KyStringUtil::format("%d", n); }
}  // namespace

KyEventOverviewEntity::KyEventOverviewEntity() {
    // Has to run before the output plugs are added through m_script at the end of this
    // constructor.
    createScript();
    const char* texture = KyTextureAsset::kTypeRecord.className;
    KyProperties& p = getProperties();
    p.add(new KyAssetNameProperty(texture, "List Item Mask Texture", m_maskName));
    p.add(new KyAssetNameProperty(texture, "Thumb List Item Icon", m_thumbName));
    p.add(new KyAssetNameProperty(texture, "Locked Thumb List Item Icon", m_lockedThumbName));
    addMaxListItemSizeOverrideProperty();
    p.add(new KyStringProperty("Overlay Text", m_overlayText));
    p.add(new KyFontEnumProperty("Overlay Text Font", m_overlayTextFont));
    addTextGroupProperties({"Overlay Text Horizontal Alignment", "Overlay Text Vertical Alignment", "Overlay Text Clip",
                            "Overlay Text Wordbreak", "Overlay Text ShrinkToFit", "Overlay Text Rect"},
                           m_overlayTextOptions, m_overlayTextRect);
    p.add(new KyAssetNameProperty(texture, "Locked Image", m_lockedImageName));
    p.add(new KyFontEnumProperty("Locked Text Font", m_lockedTextFont));
    addTextGroupProperties({"Locked Text Horizontal Alignment", "Locked Text Vertical Alignment", "Locked Text Clip",
                            "Locked Text Wordbreak", "Locked Text ShrinkToFit", "Locked Text Rect"},
                           m_lockedTextOptions, m_lockedTextRect);
    p.add(new KyFontEnumProperty("Per-Item Status Font", m_statusTextFont));
    addTextGroupProperties({"Per-Item Status Horizontal Alignment", "Per-Item Status Vertical Alignment",
                            "Per-Item Status Clip", "Per-Item Status Wordbreak", "Per-Item Status ShrinkToFit",
                            "Per-Item Status Text Rect"},
                           m_statusTextOptions, m_statusTextRect);
    m_script->addOutputPlug("ItemChosen", KyParamDecl());
    m_script->addOutputPlug("ItemLocked", KyParamDecl());
}

// An open message box holds a callback that captures this entity, so it must be closed before the
// entity goes. The qualified name makes plain that this class's version runs, as virtual calls in
// a destructor do not reach subclasses.
KyEventOverviewEntity::~KyEventOverviewEntity() { KyEventOverviewEntity::onPreRelease(); }

// ---------------------------------------------------------------- items

void KyEventOverviewEntity::buildItems() {
    std::string series = KyGameConfig::current().seriesName;
    if (series.empty()) series = "SeriesA";
    // Cleared before the column check, so a missing sheet leaves an empty list and not the items
    // of an earlier build.
    m_events.clear();
    const KyGameUtil* util = KyGameUtil::instance();
    const KyJsonContainer& rows = eventsSheet();
    const int seriesCol = KyGameUtil::findSheetColumn(rows, "Series");
    if (seriesCol < 0) return;
    for (int r = 1; r < rows.size(); ++r) {
        const KyJsonContainer& row = rows[r];
        if (row[seriesCol].getType() != KyJsonContainer::kString || row[seriesCol].asString() != series) continue;
        KyOverviewEventItem e;
        // The sheet row is kept because filtering breaks the match with the list: if the first row
        // of the series is 5, item 0 has row 5. Later lookups with eventCell() need the row.
        e.row = r;
        e.name = eventText(KyGameUtil::sheetCell(rows, row, "Event"));
        e.description = e.name + "_Desc";
        e.series = series;
        e.type = eventText(KyGameUtil::sheetCell(rows, row, "Type"));
        // A championship runs over several tracks, so it takes the word "Multi" for its track.
        // Unless it is a boss event, its picture is then "UI/SelectionIcons/Track_Multi".
        e.track = e.type == "Multi" ? std::string("Multi") : eventText(KyGameUtil::sheetCell(rows, row, "Track"));
        e.laps = eventWholeNumber(KyGameUtil::sheetCell(rows, row, "Laps"));
        e.boss = eventWholeNumber(KyGameUtil::sheetCell(rows, row, "Boss")) != 0;
        // A boss event is pictured by its opponent: the name is built from the "Opponents" cell
        // instead of the track.
        e.image = "UI/SelectionIcons/Track_" +
                  (e.boss ? eventText(KyGameUtil::sheetCell(rows, row, "Opponents")) : e.track);
        e.mask = m_maskName;
        e.locked = util && util->isEventLocked(e.name);
        e.thumbIcon = e.locked ? m_lockedThumbName : m_thumbName;
        m_events.push_back(e);
    }
    chooseInitialEvent(series);
}

// Moves the starting selection to the first unlocked event without a recorded place. The index is
// remembered per series in the game data, so the jump happens once for each newly reached event
// and a later rebuild leaves the player's own selection alone. If no event qualifies, nothing
// changes.
void KyEventOverviewEntity::chooseInitialEvent(const std::string& series) {
    KyStorageManager* storage = KyStorageManager::instance();
    if (!KyStatsManager::instance() || !storage) return;
    // The cast selects the const lookup, so reading the statistics does not alter the user data.
    const KyJsonContainer& stats = static_cast<const KyJsonContainer&>(storage->getUserData())["Stats"]["Events"];
    for (size_t i = 0; i < m_events.size(); ++i) {
        const KyOverviewEventItem& e = m_events[i];
        // An integer "Place" marks the event as done, whatever the place was.
        if (e.locked || stats[e.name]["Place"].getType() == KyJsonContainer::kInt) continue;
        KyJsonContainer& data = storage->getGameData();
        int held = 0;
        static_cast<const KyJsonContainer&>(data)["EventOverride"][series].getValue(held);
        // With 1 held and the first open event at 2, the selection moves to 2 and 2 is stored; the
        // next build finds them equal and does nothing. held starts at 0, the index of the first
        // item.
        if (held != int(i)) {
            setInitialItemIndex(int32_t(i));
            data["EventOverride"][series].putValue(int(i));
        }
        return;
    }
}

// The index must lie within m_events, as it is not checked here. Overlay, locked and status styles
// are common to the whole list; the texts and the lock state depend on the item.
void KyEventOverviewEntity::getItem(int32_t index, KyHorizontalListItemData& data) const {
    const KyOverviewEventItem& e = m_events[size_t(index)];
    fillItemData(e, data);
    const KyGameUtil* util = KyGameUtil::instance();
    data.overlayImageName =
        util ? eventText(util->getDatabase("ConstantDB")["Games"][e.type]["UIOverlay"]) : std::string();
    data.overlayText = m_overlayText;
    data.overlayTextFont = m_overlayTextFont;
    data.overlayTextOptions = m_overlayTextOptions;
    data.overlayTextRect = m_overlayTextRect;
    data.lockedImageName = m_lockedImageName;
    data.lockedTextFont = m_lockedTextFont;
    data.lockedTextOptions = m_lockedTextOptions;
    data.lockedTextRect = m_lockedTextRect;
    data.statusTextFont = m_statusTextFont;
    data.statusTextOptions = m_statusTextOptions;
    data.statusTextRect = m_statusTextRect;
    data.locked = e.locked;
    // Cleared first, so a data object that was filled for another item does not keep its text;
    // statusText is treated the same way.
    data.lockedText.clear();
    if (e.locked) {
        const std::string id = eventText(eventCell(eventsSheet(), e.row, "LockedString"));
        if (!id.empty()) data.lockedText = eventLocalised(id);
    }
    data.statusText.clear();
    if (e.type == "Multi") {
        int32_t progress = 0, count = 0;
        multiEventProgress(e.name, progress, count);
        // Shown just for a championship under way: 2 of 5 gets a text, while 0 of 5 and 5 of 5 do
        // not.
        if (progress > 0 && progress < count) {
            std::string text = eventLocalised("Event_Progress");
            KyStringUtil::replace(text, "[[SELECTED_EVENT_MULTI_EVENT_PROGRESS]]", eventDecimal(progress));
            KyStringUtil::replace(text, "[[SELECTED_EVENT_MULTI_EVENT_COUNT]]", eventDecimal(count));
            data.statusText = text;
        }
    }
}

// Gives the text for what a place demands: a score for "Stunt", a time for "Slalom", both after
// the profile's factor when there is a profile. Other types ignore the criterion and name the
// place itself, so place 2 looks up "Place_2".
std::string KyEventOverviewEntity::placeLabel(const std::string& type, const KyJsonContainer& criterion,
                                              int32_t place) {
    const KyGameManager* profile = KyGameManager::instance();
    char text[64];
    if (type == "Stunt") {
        const int32_t score = eventWholeNumber(criterion);
        return KyStringUtil::formatInteger(profile ? profile->applyStuntScoreFactor(score) : score, text,
                                           int(sizeof text));
    }
    if (type == "Slalom") {
        const float seconds = eventSeconds(criterion);
        return KyStringUtil::formatTimeSeconds(1, profile ? profile->applySlalomTimeFactor(seconds) : seconds, text,
                                               int(sizeof text));
    }
    return eventLocalised("Place_" + std::to_string(place));
}

// Fills the macros that the screen's texts and pictures draw from, then records the event in the
// game configuration. Later steps overwrite some earlier ones, so their order matters.
void KyEventOverviewEntity::onItemSelected(int32_t index) {
    const KyOverviewEventItem& e = m_events[size_t(index)];
    if (KyFontMacros* macros = KyFontMacros::instance()) {
        macros->setMacro("SELECTED_EVENT", eventLocalised(e.name).c_str());
        macros->setMacro("SELECTED_EVENT_DESC", eventLocalised(e.description).c_str());
        macros->setMacro("SELECTED_EVENT_TYPE", eventLocalised("GameType_" + e.type).c_str());
        macros->setMacroFormat("SELECTED_EVENT_LAPS", "%d", e.laps);
        // "1 lap", "3 laps": the count put in place of the "#" of its string.
        std::string lapCount = eventLocalised(e.laps == 1 ? "Career_OneLap" : "Career_Laps");
        if (const size_t at = lapCount.find('#'); at != std::string::npos)
            lapCount.replace(at, 1, std::to_string(e.laps));
        macros->setMacro("SELECTED_EVENT_LAP_COUNT", lapCount.c_str());
        macros->setMacro("SELECTED_TRACK", eventLocalised(e.track).c_str());
        macros->setMacro("SELECTED_TRACK_DESC", eventLocalised(e.track + "_Desc").c_str());
        if (e.type == "Multi") {
            int32_t progress = 0, count = 0;
            multiEventProgress(e.name, progress, count);
            // A finished championship starts over at its first event: 5 of 5 gives 0. With 3 of 5
            // it stays 3, which as a zero-based index is the fourth event.
            const int32_t shown = progress < count ? progress : 0;
            macros->setMacroFormat("SELECTED_EVENT_MULTI_EVENT_COUNT", "%d", count);
            macros->setMacroFormat("SELECTED_EVENT_MULTI_EVENT_PROGRESS", "%d", shown);
            const KyGameUtil* util = KyGameUtil::instance();
            const std::string next =
                util ? eventText(util->getDatabase("MultiEventDB")[e.name]["Events"][shown]) : std::string();
            const KyJsonContainer& rows = eventsSheet();
            const KyJsonContainer* row = next.empty() ? nullptr : KyGameUtil::findSheetRow(rows, "Event", next.c_str());
            const std::string track = row ? eventText(KyGameUtil::sheetCell(rows, *row, "Track")) : std::string();
            // Replaces the "Multi" track name set above with the track of the next event, so it
            // has to come second. The temporary string behind c_str() lives until the end of the
            // full expression, long enough for the call.
            macros->setMacro("SELECTED_TRACK", track.empty() ? "" : eventLocalised(track).c_str());
        }
    }
    if (KyGfxImageMacros* images = KyGfxImageMacros::instance())
        images->setMacroTextureAsset("UIMacro/SelectedTrack", e.image.c_str());
    // Without a profile this block is skipped, and the star, prize, best-score and place macros
    // keep their previous contents.
    if (const KyGameManager* profile = KyGameManager::instance())
        if (KyFontMacros* macros = KyFontMacros::instance()) {
            macros->setMacroFormat("SELECTED_SERIES_STARS_EARNED", "%d", profile->getSeriesStarsEarned(e.series));
            macros->setMacroFormat("SELECTED_SERIES_STARS_MAX", "%d", profile->getSeriesStarsMax(e.series));
            int32_t prizes[3];
            for (int32_t n = 1; n <= 3; ++n) {
                // The reward is asked for by place, counted from 1, but stored from 0; the
                // blanking loop below needs the raw numbers again.
                prizes[n - 1] = profile->getEventCurrencyReward(e.name, n);
                char money[64];
                KyStringUtil::formatMoney(1, prizes[n - 1], 0, money, int(sizeof money));
                macros->setMacro(("SELECTED_EVENT_PLACE_" + std::to_string(n) + "_PRIZE").c_str(), money);
            }
            std::string best;
            profile->getBestResultText(e.name, e.type, best);
            macros->setMacro("SELECTED_EVENT_BEST_SCORE", best.c_str());
            kyLog("events: %s (%s, %d laps, %s), best %s, stars %d of %d\n", e.name.c_str(), e.type.c_str(), e.laps,
                  e.locked ? "locked" : "open", best.empty() ? "-" : best.c_str(),
                  profile->getSeriesStarsEarned(e.series), profile->getSeriesStarsMax(e.series));
            const KyJsonContainer& rows = eventsSheet();
            for (int32_t n = 1; n <= 3; ++n)
                macros->setMacro(("SELECTED_EVENT_PLACE_" + std::to_string(n) + "_LABEL").c_str(),
                                 placeLabel(e.type, eventCell(rows, e.row, "Criteria", n - 1), n).c_str());
            for (int32_t n = 2; n <= 3; ++n)
                if (prizes[n - 1] == 0) {
                    macros->setMacro(("SELECTED_EVENT_PLACE_" + std::to_string(n) + "_LABEL").c_str(), "");
                    macros->setMacro(("SELECTED_EVENT_PLACE_" + std::to_string(n) + "_PRIZE").c_str(), "");
                }
        }
    KyGameConfig& config = KyGameConfig::current();
    // Set on selection, before a choice is made, and without regard to the lock, so the
    // configuration follows the highlight.
    config.eventName = e.name;
    config.bossBattle = e.boss;
}

// ---------------------------------------------------------------- choice

void KyEventOverviewEntity::onItemLocked(int32_t index) {
    const KyOverviewEventItem& e = m_events[size_t(index)];
    const std::string id = eventText(eventCell(eventsSheet(), e.row, "LockedString"));
    kyLog("events: %s is locked: %s\n", e.name.c_str(), id.empty() ? "-" : eventLocalised(id).c_str());
    m_script->fire("ItemLocked");
}

void KyEventOverviewEntity::onItemChosen(int32_t index) {
    const KyOverviewEventItem& e = m_events[size_t(index)];
    if (e.type != "Multi") {
        // The championship name is cleared in both places where onMultiEventAnswer() sets it, so a
        // single race does not inherit one from an earlier choice.
        if (KyGameUtil* util = KyGameUtil::instance()) util->setCurrentMultiEventName(std::string());
        KyGameConfig::current().multiEventName.clear();
        KyGameSetup::setUpEventGame(e.name);
        kyLog("events: %s chosen\n", e.name.c_str());
        m_script->fire("ItemChosen");
        return;
    }
    int32_t progress = 0, count = 0;
    multiEventProgress(e.name, progress, count);
    // With nothing begun or everything finished there is no progress to ask about, so the
    // championship goes ahead as if the player had answered "OnA". At 2 of 5 the question below is
    // asked.
    if (progress <= 0 || progress >= count) {
        onMultiEventAnswer("OnA", index);
        return;
    }
    KyPopupManager* popups = KyPopupManager::instance();
    if (popups && m_messageBoxId == 0) {
        KyPopupManager::KyPopupParams params;
        params.typeName = "SimpleAB";
        params.pauseGame = true;
        params.macros = {{"MB_HEADING", "Event_Multi_Msg_Heading"},
                         {"MB_BODY", "Event_Multi_Msg_Body"},
                         {"MB_BUTTON_A", "Event_Multi_Msg_A"},
                         {"MB_BUTTON_B", "Event_Multi_Msg_B"}};
        m_messageBoxId = popups->showMessageBox(params, [this, index](const std::string& answer) {
            // Reset before the answer is handled, so the box no longer counts as open and the next
            // choice can ask again.
            m_messageBoxId = 0;
            onMultiEventAnswer(answer, index);
        });
        // An id of 0 means that no box was opened; control then falls through to the default
        // answer at the end.
        if (m_messageBoxId != 0) return;
    } else if (m_messageBoxId != 0) {
        return;  // the question is already open
    }
    // No box to ask with: the championship goes on.
    onMultiEventAnswer("OnA", index);
}

void KyEventOverviewEntity::onMultiEventAnswer(const std::string& answer, int32_t index) {
    // The answer arrives later with the index captured when the box opened, so the index is
    // checked against the list as it is now.
    if (index < 0 || index >= int32_t(m_events.size())) return;
    const std::string name = m_events[size_t(index)].name;
    if (answer == "OnB")
        if (KyStorageManager* storage = KyStorageManager::instance()) {
            KyJsonContainer& data = storage->getUserData()["MultiEventData"];
            // "OnB" drops the event's saved progress so that it begins anew; other answers keep
            // it. The type test makes sure there is an object to remove from.
            if (data.getType() == KyJsonContainer::kObject) data.removeMember(name.c_str());
        }
    if (KyGameUtil* util = KyGameUtil::instance()) util->setCurrentMultiEventName(name);
    KyGameConfig::current().multiEventName = name;
    // Fired last, so a script reacting to it finds the championship name already set in both
    // places.
    m_script->fire("ItemChosen");
}

void KyEventOverviewEntity::onPreRelease() {
    if (m_messageBoxId != 0)
        if (KyPopupManager* popups = KyPopupManager::instance()) popups->closePopup(m_messageBoxId);
    // Zeroing the id makes a second call do nothing, which matters because the destructor calls
    // this again after a normal release.
    m_messageBoxId = 0;
}
