#pragma once
// A HUD text showing one race value of its viewport's boat, chosen by
// "Type": times, lap, place, the wrong-way, out-of-bounds and recover
// prompts (whose alpha follows the boat's fade value), the game timer,
// the stunt score, the eliminations and the slalom gates. Without a boat
// it shows sample values (the layout view's). "Random Length" r > 0 keeps
// the first r - 1 bytes of a text of at least r bytes, moved back to a
// character boundary, and adds one random character of the localised
// "Random_Characters", drawn anew each frame. Texts hold at most 255
// bytes. Main thread only.
#include "KyUITextBaseEntity.h"

#include <cstdint>
#include <string>

struct KyHUDTextValues;

class KyHUDTextElementEntity : public KyUITextBaseEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static constexpr size_t kMaxTextBytes = 255;

    enum Type : int32_t {
        kTotalTime,
        kLapTime,
        kBestLapTime,
        kLap,
        kPlaceNumerator,
        kPlaceDenominator,
        kWrongWay,
        kOutOfBounds,
        kRecover,
        kGameTimer,
        kStuntScore,
        kEliminationCount,
        kGateCount,
        kGatesMissed,
        kTypeCount
    };

    KyHUDTextElementEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void onPostLoad() override;
    const char* getText() override;

    // "m:ss" of whole milliseconds, truncated; minutes are not wrapped.
    static std::string formatTime(double seconds);
    // Grouped by thousands ("1,775").
    static std::string formatInteger(int32_t value);
    // The cut of "Random Length" r on `text` with `random` (UTF-8) as the
    // last character, within kMaxTextBytes.
    static void applyRandomLength(std::string& text, int32_t r, const std::string& random);

    int32_t getType() const { return m_type; }
    void setType(int32_t type) { m_type = type; }
    int32_t getViewport() const { return m_viewport; }

private:
    std::string buildText(const KyHUDTextValues& values);

    int32_t m_type = kTotalTime;
    int32_t m_randomLength = 0;
    int32_t m_viewport = 0;
    std::string m_text;
    // The key of the values m_text was built from, while they had one.
    bool m_keyed = false;
    int64_t m_key = 0;
    int32_t m_keyType = kTotalTime;
};
