/*
 * Turns placeholder names into text. init() loads a table of names and expander functions into a
 * hash map and joins the font drawer's handlers; the drawer then passes a name to expand(), which
 * finds the function and lets it append to the output string. Expanders keep no state: they read
 * the profile, the game configuration and the databases when called, so nothing has to be
 * refreshed when those change. A missing service leads to a fallback text or to no text. release()
 * has to run before the object goes, and the destructor sees to that.
 */
#include "KyGameFontMacrosImpl.h"

#include "KyGameConfig.h"
#include "KyGameManager.h"
#include "KyGameUtil.h"
#include "KyGfxUtil.h"
#include "KyHash.h"
#include "KyJsonContainer.h"
#include "KyStorageManager.h"
#include "KyStringDB.h"

#include <algorithm>
#include <cstdlib>
#include <new>

KyGameFontMacros* KyGameFontMacros::create() {
    // With nothrow, a failed allocation leaves the instance null instead of throwing, so callers
    // have to test the result.
    s_instance = new (std::nothrow) KyGameFontMacrosImpl();
    return s_instance;
}

namespace {
const KyGameManager* profile() { return KyGameManager::instance(); }

void appendLocalised(std::string& out, const std::string& id) {
    if (KyStringDB* strings = KyStringDB::instance()) {
        out += strings->getString(id.c_str());
    } else {
        // Without a string database the id itself is shown behind an "@", for example
        // "@Event_Complete".
        out += '@';
        out += id;
    }
}

void appendGrouped(std::string& out, int64_t value) { out += KyGameFontMacrosImpl::groupDigits(value); }

// Level 0 stands for a missing profile; appendLevelBonus() turns it into index -1 and prints 0.
int32_t level() { return profile() ? profile()->getLevel() : 0; }

void appendPrice(std::string& out, const char* stat) {
    const KyGameUtil* util = KyGameUtil::instance();
    const int32_t price = util && profile() ? util->getUpgradePrice(profile()->getCurrentBoatName(), stat) : 0;
    appendGrouped(out, price);
}

// ConstantDB "Leveling"[level − 1].<member>.
void appendLevelBonus(std::string& out, const char* member) {
    const KyGameUtil* util = KyGameUtil::instance();
    if (!util) return appendGrouped(out, 0);
    const KyJsonContainer& rows = util->getDatabase("ConstantDB")["Leveling"];
    const int32_t index = level() - 1;
    // The type is tested before the size, and the range test rejects index -1 as well as a level
    // beyond the table. Both cases print 0.
    const bool inRange = rows.getType() == KyJsonContainer::kArray && index >= 0 && index < rows.size();
    appendGrouped(out, inRange ? rows[index][member].asInt() : 0);
}

void appendBossWon(std::string& out, bool won) {
    // A boss that is not yet beaten adds no text, so the placeholder simply vanishes.
    if (won) appendLocalised(out, "Event_Complete");
}

void expandLevel(std::string& out) { out += std::to_string(level()); }
// Widened to 64 bits before adding, so the largest 32-bit level cannot overflow.
void expandNextLevel(std::string& out) { out += std::to_string(int64_t(level()) + 1); }
void expandCurrency(std::string& out) { appendGrouped(out, profile() ? profile()->getCurrencyBalance() : 0); }
void expandSkillPoints(std::string& out) { appendGrouped(out, profile() ? profile()->getSkillPointBalance() : 0); }
void expandExperience(std::string& out) { appendGrouped(out, profile() ? profile()->getExperience() : 0); }
void expandExperienceNeeded(std::string& out) {
    appendGrouped(out, profile() ? profile()->getExperienceToNextLevel() : 0);
}
void expandBoatName(std::string& out) {
    if (profile()) appendLocalised(out, profile()->getCurrentBoatName());
}
void expandDriverName(std::string& out) {
    if (profile()) appendLocalised(out, profile()->getCurrentDriverName());
}
void expandDriverDesc(std::string& out) {
    if (profile()) appendLocalised(out, profile()->getCurrentDriverName() + "_Desc");
}
void expandAccelPrice(std::string& out) { appendPrice(out, "Accel"); }
void expandSpeedPrice(std::string& out) { appendPrice(out, "Speed"); }
void expandHandlingPrice(std::string& out) { appendPrice(out, "Handling"); }
void expandBoostPrice(std::string& out) { appendPrice(out, "Boost"); }

void expandEventStars(std::string& out) {
    const KyGameConfig& config = KyGameConfig::current();
    // Boss events have no stars to show, so the placeholder becomes the completion text or
    // nothing.
    if (config.bossBattle) return appendBossWon(out, profile() && profile()->isEventWon(config.eventName));
    const int32_t stars = profile() ? profile()->getEventStars(config.eventName) : 3;
    // Three glyphs are written whatever the count, which keeps the width steady: 2 stars give
    // earned, earned, empty.
    for (int32_t i = 1; i <= 3; ++i)
        KyGameFontMacrosImpl::appendCodePoint(out, i <= stars ? KyGameFontMacrosImpl::kEarnedStar
                                                              : KyGameFontMacrosImpl::kEmptyStar);
}

void expandSeriesStars(std::string& out) {
    const KyGameConfig& config = KyGameConfig::current();
    if (config.bossBattle) return appendBossWon(out, profile() && profile()->isSeriesWon(config.seriesName));
    const int32_t earned = profile() ? profile()->getSeriesStarsEarned(config.seriesName) : 0;
    const int32_t most = profile() ? profile()->getSeriesStarsMax(config.seriesName) : 0;
    // For example "7/12" followed by one earned star glyph.
    out += std::to_string(earned) + "/" + std::to_string(most);
    KyGameFontMacrosImpl::appendCodePoint(out, KyGameFontMacrosImpl::kEarnedStar);
}

void expandNetGameState(std::string& out) {
    int32_t state = 0;
    if (KyStorageManager* storage = KyStorageManager::instance()) {
        // The cast selects the const lookup, so drawing text reads the game data without changing
        // it.
        const KyJsonContainer& rows = static_cast<const KyJsonContainer&>(storage->getGameData())["NetGameLobbyTable"];
        for (int32_t i = 0; rows.getType() == KyJsonContainer::kArray && i < rows.size(); ++i) {
            const KyJsonContainer& value = rows[i]["GameState"];
            // The highest state among the lobby rows wins whatever their order: 1, 3 and 2 give 3.
            // Rows without an integer state are passed over, and the start value 0 is the floor.
            if (value.getType() == KyJsonContainer::kInt) state = std::max(state, value.asInt());
        }
    }
    // A null id from the hook means no text.
    if (const char* id = KyGameFontMacros::s_netGameStatusText(state)) appendLocalised(out, id);
}

void expandLevelBonusSkillPoints(std::string& out) { appendLevelBonus(out, "SkillPoints"); }
void expandLevelBonusMoney(std::string& out) { appendLevelBonus(out, "Currency"); }
// No track chosen yet (a HUD shown before its race is set up): no text.
void expandTrackName(std::string& out) {
    if (const std::string& track = KyGameConfig::current().trackName; !track.empty()) appendLocalised(out, track);
}
void expandTrackDesc(std::string& out) {
    if (const std::string& track = KyGameConfig::current().trackName; !track.empty())
        appendLocalised(out, track + "_Desc");
}

void expandBossName(std::string& out) {
    const KyGameConfig& config = KyGameConfig::current();
    const KyGameUtil* util = KyGameUtil::instance();
    // The first opponent is taken as the boss, so the list must be known to be non-empty before
    // front() is used below.
    if (!config.bossBattle || config.opponents.empty() || !util) return;
    const KyJsonContainer& rows = util->getSheet("Opponents");
    const KyJsonContainer* row = KyGameUtil::findSheetRow(rows, "Name", config.opponents.front().name.c_str());
    if (!row) return;
    const KyJsonContainer& name = KyGameUtil::sheetCell(rows, *row, "DisplayName");
    if (name.getType() == KyJsonContainer::kString) appendLocalised(out, name.asString());
}

struct Macro {
    const char* name;
    KyGameFontMacrosImpl::Expander expand;
};
// Placeholder names are matched through their hash, so the spelling here must be exactly what the
// texts use. A new macro needs its function above, a row here and a higher count in the assertion
// below.
const Macro kMacros[] = {
    {"LEVEL", expandLevel},
    {"NEXT_LEVEL", expandNextLevel},
    {"CURRENCY", expandCurrency},
    {"SKILL_POINTS", expandSkillPoints},
    {"EXPERIENCE", expandExperience},
    {"EXPERIENCE_NEEDED", expandExperienceNeeded},
    {"BOAT_NAME", expandBoatName},
    {"DRIVER_NAME", expandDriverName},
    {"DRIVER_DESC", expandDriverDesc},
    {"ACCEL_PRICE", expandAccelPrice},
    {"SPEED_PRICE", expandSpeedPrice},
    {"HANDLING_PRICE", expandHandlingPrice},
    {"BOOST_PRICE", expandBoostPrice},
    {"EVENT_STARS", expandEventStars},
    {"SERIES_STARS", expandSeriesStars},
    {"NETGAME_STATE", expandNetGameState},
    {"LEVEL_BONUS_SKILL_POINTS", expandLevelBonusSkillPoints},
    {"LEVEL_BONUS_MONEY", expandLevelBonusMoney},
    {"CURRENT_TRACK_NAME", expandTrackName},
    {"CURRENT_TRACK_DESC", expandTrackDesc},
    {"BOSS_NAME", expandBossName},
};
static_assert(std::size(kMacros) == 21);
}  // namespace

KyGameFontMacrosImpl::KyGameFontMacrosImpl() {
    // A starting size; the map grows by itself as init() adds the whole table.
    m_macros.reserve(8);
    m_macros.max_load_factor(1.0f);
}

// The font drawer holds a plain pointer to this handler, so it must be removed before the memory
// is freed.
KyGameFontMacrosImpl::~KyGameFontMacrosImpl() { release(); }

bool KyGameFontMacrosImpl::init() {
    if (KyGfxUtil* util = KyGfxUtil::instance()) {
        util->getFontDraw().addMacroHandler(this);
        // Remembers that a drawer really took the handler, so release() removes nothing that was
        // not added.
        m_registered = true;
    }
    for (const Macro& m : kMacros) addMacro(m.name, m.expand);
    return true;
}

void KyGameFontMacrosImpl::release() {
    // The drawer is looked up again because it may have gone since init(). Clearing the flag makes
    // a second call do nothing.
    if (m_registered)
        if (KyGfxUtil* util = KyGfxUtil::instance()) util->getFontDraw().removeMacroHandler(this);
    m_registered = false;
}

// The map keeps the hash but not the name, so two names with equal hashes would share one entry.
void KyGameFontMacrosImpl::addMacro(const char* name, Expander expand) { m_macros[hashFnv32(name)] = expand; }

bool KyGameFontMacrosImpl::handleMacro(const char* name, std::string& out) {
    // A null name is hashed as an empty string, which gives the hash function a valid pointer. An
    // unknown name leaves the output untouched.
    auto it = m_macros.find(hashFnv32(name ? name : ""));
    if (it == m_macros.end()) return false;
    it->second(out);
    return true;
}

std::string KyGameFontMacrosImpl::groupDigits(int64_t value) {
    // The magnitude in unsigned arithmetic, so the most negative value has one too.
    const uint64_t magnitude = value < 0 ? uint64_t(0) - uint64_t(value) : uint64_t(value);
    const std::string digits = std::to_string(magnitude);
    std::string out = value < 0 ? "-" : "";
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever the digits still to come are a multiple of three. "1234567" has
        // 7 digits, so commas precede index 1 (6 left) and index 4 (3 left); the test on i
        // prevents a leading comma.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

void KyGameFontMacrosImpl::appendCodePoint(std::string& out, uint32_t code) {
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else {
        // Three-byte form with 4, 6 and 6 bits: 0xE010 becomes EE 80 90. The 0x0F mask drops
        // higher bits, hence the limit stated in the header.
        out += char(0xE0 | ((code >> 12) & 0x0F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}
