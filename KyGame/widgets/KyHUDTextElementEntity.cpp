/*
 * Turns one race value of a boat into the string a HUD text draws. getText gathers all the values
 * into a KyHUDTextValues, either from the viewport's boat or from that struct's own defaults, and
 * buildText formats the one chosen by m_type. For types whose text depends on numbers alone,
 * hudTextKey packs those numbers into a key, and an unchanged key lets getText return the stored
 * string without formatting again. hudTextKey and buildText therefore have to agree: whatever
 * changes the text must change the key.
 */
#include "KyHUDTextElementEntity.h"

#include "KyBasicProperty.h"
#include "KyBoatEntity.h"
#include "KyBoatManager.h"
#include "KyGameConfig.h"
#include "KyGameTextEntity.h"
#include "KyGameUtil.h"
#include "KyHUDBoat.h"
#include "KyRand.h"
#include "KyStaticIntEnumProperty.h"
#include "KyStringDB.h"
#include "KyStringUtil.h"
#include "KyUtf8.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {
const KyStaticIntEnumProperty::Entry kKyHUDTextTypes[] = {
    {"Total Time", KyHUDTextElementEntity::kTotalTime},
    {"Lap Time", KyHUDTextElementEntity::kLapTime},
    {"Best Lap Time", KyHUDTextElementEntity::kBestLapTime},
    {"Lap", KyHUDTextElementEntity::kLap},
    {"Place Numerator", KyHUDTextElementEntity::kPlaceNumerator},
    {"Place Denominator", KyHUDTextElementEntity::kPlaceDenominator},
    {"Wrong Way", KyHUDTextElementEntity::kWrongWay},
    {"Out of Bounds", KyHUDTextElementEntity::kOutOfBounds},
    {"Recover", KyHUDTextElementEntity::kRecover},
    {"Game Timer", KyHUDTextElementEntity::kGameTimer},
    {"Stunt Score", KyHUDTextElementEntity::kStuntScore},
    {"Elimination Count", KyHUDTextElementEntity::kEliminationCount},
    {"Gate Count", KyHUDTextElementEntity::kGateCount},
    {"Gates Missed", KyHUDTextElementEntity::kGatesMissed},
    {nullptr, 0},
};
// Checks the number of rows, one per type plus the null row that ends the table, so a new type
// without a row does not compile.
static_assert(sizeof(kKyHUDTextTypes) / sizeof(kKyHUDTextTypes[0]) == KyHUDTextElementEntity::kTypeCount + 1);

}  // namespace

// The values a text element reads: the boat's, or the layout view's samples.
struct KyHUDTextValues {
    double totalTime = 183.45, lapTime = 143.45;
    float bestLapTime = 144.56f;
    int32_t lap = 2, lapCount = 3, place = 2, boatCount = 8;
    float wrongWay = 1.0f, outOfBounds = 1.0f, recover = 1.0f;
    int32_t gameTimer = 65, stuntScore = 1775, eliminations = 8, gates = 33, gatesMissed = 33;
    int32_t controlMethod = 2, padKind = 0;
};

namespace {

// Sets every field of the struct, so no sample value shows once there is a boat. A field added to
// KyHUDTextValues needs a line here too.
void readHudTextValues(const KyBoatEntity& boat, KyHUDTextValues& v) {
    const KyBoatRaceState& r = boat.race;
    v.totalTime = r.raceTime;
    v.lapTime = r.lapTime;
    v.bestLapTime = r.bestLapTime;
    v.lap = r.lap;
    v.lapCount = KyGameConfig::current().lapCount;
    v.place = r.place;
    const KyBoatManager* manager = KyBoatManager::instance();
    v.boatCount = manager ? int32_t(manager->getBoats().size()) : 0;
    v.wrongWay = boat.hudWrongWayLevel;
    v.outOfBounds = boat.hudOutOfBoundsLevel;
    v.recover = boat.hudRecoverLevel;
    v.gameTimer = r.gameTimer;
    v.stuntScore = boat.stuntScore;
    v.eliminations = r.eliminationCount;
    v.gates = r.gateCount;
    v.gatesMissed = r.gatesMissed;
    v.controlMethod = KyGameTextEntity::activeControlMethod();
    v.padKind = KyGameTextEntity::hooks().padKind ? KyGameTextEntity::hooks().padKind() : 0;
}

const char* hudRecoverId(int32_t method, int32_t padKind) {
    if (method == KyGameTextEntity::kGamePad)
        return padKind == KyGameTextEntity::kRemotePad ? "HUD_Recover_Remote" : "HUD_Recover_Gamepad";
    if (method == KyGameTextEntity::kKeyboard) return "HUD_Recover_Keyboard";
    return "HUD_Recover";
}

std::string hudString(const char* id) {
    KyStringDB* strings = KyStringDB::instance();
    return strings ? strings->getString(id) : std::string("@") + id;
}

// Where a cut at `at` bytes lands when moved back to a character boundary.
size_t utf8Boundary(const std::string& text, size_t at) {
    // Bytes of the form 10xxxxxx continue a character. In "a" followed by a two-byte character, a
    // cut at 2 falls inside the second one and moves back to 1.
    if (at >= text.size()) return text.size();
    while (at > 0 && (uint8_t(text[at]) & 0xC0) == 0x80) --at;
    return at;
}

// Whole milliseconds as the time texts show them.
int hudWholeMs(double seconds) {
    const double ms = std::trunc(seconds * 1000.0);
    // The lower limit is one above the smallest int, so the result can be negated without
    // overflow.
    return int(std::clamp(ms, -2147483647.0, 2147483647.0));
}

// What an "m:ss" text depends on: the sign and the whole seconds.
int64_t hudTimeKey(double seconds) {
    const int64_t ms = hudWholeMs(seconds);
    // Plain division would give -0.5 s and 0.5 s the same key although the sign differs; this
    // gives -1 and 0.
    return ms < 0 ? -(-ms / 1000) - 1 : ms / 1000;
}

// A number standing for everything the text of `type` shows, when nothing
// else (strings, random characters) goes into it: equal keys, equal texts.
bool hudTextKey(int32_t type, const KyHUDTextValues& v, int64_t& key) {
    switch (type) {
    case KyHUDTextElementEntity::kTotalTime: key = hudTimeKey(v.totalTime); return true;
    case KyHUDTextElementEntity::kLapTime: key = hudTimeKey(v.lapTime); return true;
    case KyHUDTextElementEntity::kBestLapTime:
        // The text for no time comes from the string table, which the key says nothing about.
        if (v.bestLapTime >= FLT_MAX) return false;
        key = hudTimeKey(v.bestLapTime);
        return true;
    case KyHUDTextElementEntity::kLap:
        // Lap in the high half, lap count in the low half, clamped as in buildText: lap 5 of 3 and
        // lap 3 of 3 share a key and both read "3/3". The unsigned casts keep a negative count
        // from spilling into the high half.
        key = int64_t(uint32_t(std::max(std::min(v.lap, v.lapCount), 1))) << 32 | uint32_t(v.lapCount);
        return true;
    case KyHUDTextElementEntity::kPlaceNumerator: key = v.place; return true;
    case KyHUDTextElementEntity::kPlaceDenominator: key = v.boatCount; return true;
    // Every negative timer gives an empty text, so they share one key.
    case KyHUDTextElementEntity::kGameTimer: key = v.gameTimer < 0 ? -1 : v.gameTimer; return true;
    case KyHUDTextElementEntity::kStuntScore: key = v.stuntScore; return true;
    case KyHUDTextElementEntity::kEliminationCount: key = v.eliminations; return true;
    case KyHUDTextElementEntity::kGateCount: key = v.gates; return true;
    case KyHUDTextElementEntity::kGatesMissed: key = v.gatesMissed; return true;
    // The three prompts end up here: buildText also sets m_alpha for them, and a reused string
    // would leave the fade standing still.
    default: return false;
    }
}

std::string hudRandomCharacter() {
    const KyGameUtil* util = KyGameUtil::instance();
    if (!util || util->getRandomCharacters().empty()) return std::string();
    const std::u16string& chars = util->getRandomCharacters();
    const int32_t i = KyRand::global().range(0, int32_t(chars.size()));
    const char16_t c = chars[size_t(i)];
    std::string out;
    // A lone surrogate is no character of its own.
    KyUtf8::appendUnicodeToUtf8String(c >= 0xD800 && c <= 0xDFFF ? 0xFFFDu : uint32_t(c), out);
    return out;
}
}  // namespace

const KyTypeRecord KyHUDTextElementEntity::kTypeRecord{"KyHUDTextElementEntity", &KyUITextBaseEntity::kTypeRecord};

KyHUDTextElementEntity::KyHUDTextElementEntity() {
    KyProperties& p = getProperties();
    p.add(new KyStaticIntEnumProperty("Type", m_type, kKyHUDTextTypes));
    p.add(new KyBasicProperty<int32_t, KyProperty::kInt>("Random Length", m_randomLength));
}

void KyHUDTextElementEntity::onPostLoad() { m_viewport = KyHUDBoat::findViewport(this); }

std::string KyHUDTextElementEntity::formatTime(double seconds) {
    char buffer[32];
    KyStringUtil::formatTimeMs(1, hudWholeMs(seconds), buffer, sizeof buffer);
    return buffer;
}

std::string KyHUDTextElementEntity::formatInteger(int32_t value) {
    char buffer[32];
    KyStringUtil::formatInteger(value, buffer, sizeof buffer);
    return buffer;
}

void KyHUDTextElementEntity::applyRandomLength(std::string& text, int32_t r, const std::string& random) {
    if (text.size() > kMaxTextBytes) text.resize(utf8Boundary(text, kMaxTextBytes));
    if (r <= 0 || text.size() < size_t(r)) return;
    // r = 4 on "1,775" cuts at 3 and gives "1,7" plus the random character; r = 1 leaves the
    // random character alone. r is positive here, so the subtraction can't wrap.
    size_t cut = utf8Boundary(text, size_t(r) - 1);
    // The random character must fit the buffer too.
    while (cut > 0 && cut + random.size() > kMaxTextBytes) cut = utf8Boundary(text, cut - 1);
    text.resize(cut);
    // Fails only when the random text alone is longer than the limit, with the cut already at 0.
    if (cut + random.size() <= kMaxTextBytes) text += random;
}

std::string KyHUDTextElementEntity::buildText(const KyHUDTextValues& v) {
    switch (m_type) {
    case kTotalTime: return formatTime(v.totalTime);
    case kLapTime: return formatTime(v.lapTime);
    case kBestLapTime: return v.bestLapTime >= FLT_MAX ? hudString("HUD_NoTime") : formatTime(v.bestLapTime);
    case kLap: {
        // The lower limit is applied last, so the lap shown is at least 1 even when the lap count
        // is 0.
        const int32_t lap = std::max(std::min(v.lap, v.lapCount), 1);
        return KyStringUtil::format("%d/%d", lap, v.lapCount);
    }
    case kPlaceNumerator: return KyStringUtil::format("%d", v.place);
    case kPlaceDenominator: return KyStringUtil::format("/%d", v.boatCount);
    case kWrongWay:
        m_alpha = v.wrongWay;
        return v.wrongWay > 0.0f ? hudString("HUD_WrongWay") : std::string();
    case kOutOfBounds:
        m_alpha = v.outOfBounds;
        return v.outOfBounds > 0.0f ? hudString("HUD_OutOfBounds") : std::string();
    case kRecover:
        m_alpha = v.recover;
        return v.recover > 0.0f ? hudString(hudRecoverId(v.controlMethod, v.padKind)) : std::string();
    // The timer is in whole seconds: 65 reads "1:05".
    case kGameTimer: return v.gameTimer < 0 ? std::string() : formatTime(double(v.gameTimer));
    case kStuntScore: return formatInteger(v.stuntScore);
    case kEliminationCount: return KyStringUtil::format("/%d", v.eliminations);
    case kGateCount: return formatInteger(v.gates);
    case kGatesMissed: return formatInteger(v.gatesMissed);
    default: return std::string();
    }
}

// The pointer leads into m_text and holds until a later call builds a new text.
const char* KyHUDTextElementEntity::getText() {
    KyHUDTextValues v;
    if (const KyBoatEntity* boat = KyHUDBoat::get(m_viewport)) readHudTextValues(*boat, v);
    // The numbers change far more rarely than they are drawn: a text whose
    // values still give the same key keeps the string it has.
    int64_t key = 0;
    // A random length turns the key off, as the last character is drawn anew on each call.
    const bool keyed = m_randomLength <= 0 && hudTextKey(m_type, v, key);
    // The type is compared too, because keys are unique only within one type: place 2 and gate
    // count 2 have the same key.
    if (keyed && m_keyed && key == m_key && m_type == m_keyType) return m_text.c_str();
    m_text = buildText(v);
    applyRandomLength(m_text, m_randomLength, m_randomLength > 0 ? hudRandomCharacter() : std::string());
    m_keyed = keyed;
    m_key = key;
    m_keyType = m_type;
    return m_text.c_str();
}
