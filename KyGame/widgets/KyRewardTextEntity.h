#pragma once
// A result screen's reward, counted up on screen while it is credited to
// the profile. At post-load the target is the event's currency or
// experience reward ("Type") for the player's place (the championship's
// name and the player's rank in it while one is played); a place outside
// 1 to 8, or no player's boat, leaves it at 0. "Start" begins the count
// ("OnStart"); each UI tick adds target x dt / "Count Time", credits what
// the shown number gained, plays "Tick Sfx" and fires "OnTick"; the tick
// that reaches the target fires "Done". "Skip" credits the rest at once and
// fires "Done". An experience credit that crosses a level fires "LevelUp".
// The text is "String ID"'s with "[[REWARD_CURRENCY]]" or
// "[[REWARD_EXPERIENCE]]" replaced by the shown amount ("1,000").
//
// When the count is done (reached or skipped) the profile is saved, so a
// reward already credited survives a crash on the result screen; each
// credit also takes its amount off what the finished event still owes
// (KyGameManager's pending rewards), and the end of the count clears what
// is left of its kind.
// Main thread only.
#include "KyGameTextBaseEntity.h"

#include <cstdint>
#include <string>

class KyRewardTextEntity : public KyGameTextBaseEntity {
public:
    static const KyTypeRecord kTypeRecord;
    enum Type : int32_t { kCurrency = 0, kExperience = 1 };
    enum State : int32_t { kIdle = 0, kCounting = 1, kDone = 2 };

    KyRewardTextEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void onPostLoad() override;
    std::string getText() override;
    void onUITick(const KyParams& params) override;

    void start();
    void skip();

    int32_t getTargetAmount() const { return m_target; }
    int32_t getShownAmount() const { return m_shown; }
    int32_t getState() const { return m_state; }
    // For screens and tests that set the reward themselves.
    void setTargetAmount(int32_t amount) { m_target = amount; }
    void setType(int32_t type) { m_type = type; }
    void setCountTime(float seconds) { m_countTime = seconds; }
    void setStringId(const std::string& id) { m_stringId = id; }

private:
    void credit(int32_t amount);
    void finish();

    int32_t m_type = kCurrency;
    float m_countTime = 1.0f;
    std::string m_stringId;
    std::string m_tickSfx;
    int32_t m_target = 0;
    int32_t m_shown = 0;
    float m_running = 0.0f;
    std::string m_text;
    int32_t m_state = kIdle;
};
