/*
 * Works out an event reward once at post-load, then counts it up over UI ticks and credits the
 * profile step by step. The state runs from idle through counting to done, and skip() may jump to
 * done from either earlier state. Ticks and skip() both pay through credit() and end in finish(),
 * which saves and fires "Done". The invariant is that m_shown equals what has been credited so
 * far, so each payment is the difference between the new and the old shown amount.
 */
#include "KyRewardTextEntity.h"

#include "KyAudioEventNameProperty.h"
#include "KyAudioOneShot.h"
#include "KyBasicProperty.h"
#include "KyBoatEntity.h"
#include "KyGameConfig.h"
#include "KyGameManager.h"
#include "KyGameUtil.h"
#include "KyLog.h"
#include "KyNodeBoatLookup.h"
#include "KyParams.h"
#include "KyScriptComponent.h"
#include "KyStaticIntEnumProperty.h"
#include "KyStorageManager.h"
#include "KyStringDB.h"
#include "KyStringProperty.h"
#include "KyStringUtil.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {
const KyStaticIntEnumProperty::Entry kRewardTextTypes[] = {
    {"Currency", KyRewardTextEntity::kCurrency}, {"Experience", KyRewardTextEntity::kExperience}, {nullptr, 0}};

const char* rewardTypeName(int32_t type) {
    return type == KyRewardTextEntity::kCurrency ? "Currency" : type == KyRewardTextEntity::kExperience ? "Experience" : "?";
}

// The search resumes behind the inserted value, so a value that itself contained the macro would
// not be replaced again without end. The macro must not be empty, because an empty string matches
// at every position.
void replaceRewardMacro(std::string& text, const std::string& macro, const std::string& value) {
    for (size_t at = text.find(macro); at != std::string::npos; at = text.find(macro, at + value.size()))
        text.replace(at, macro.size(), value);
}
}  // namespace

const KyTypeRecord KyRewardTextEntity::kTypeRecord{"KyRewardTextEntity", &KyGameTextBaseEntity::kTypeRecord};

KyRewardTextEntity::KyRewardTextEntity() {
    KyProperties& p = getProperties();
    p.add(new KyStaticIntEnumProperty("Type", m_type, kRewardTextTypes));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Count Time", m_countTime));
    p.add(new KyStringProperty("String ID", m_stringId));
    p.add(new KyAudioEventNameProperty("Tick Sfx", m_tickSfx));
    m_script->addInputPlug("Start", KyParamDecl(), [this](const KyParams&) {
        start();
        return KyRetVal::none();
    });
    m_script->addInputPlug("Skip", KyParamDecl(), [this](const KyParams&) {
        skip();
        return KyRetVal::none();
    });
    for (const char* name : {"OnStart", "OnTick", "Done", "LevelUp"}) m_script->addOutputPlug(name, KyParamDecl());
}

void KyRewardTextEntity::onPostLoad() {
    const KyBoatEntity* boat = KyNodeBoatLookup::playerBoat();
    const KyGameManager* game = KyGameManager::instance();
    if (boat && game) {
        const KyGameConfig& config = KyGameConfig::current();
        std::string event = config.eventName;
        int32_t place = boat->race.place;
        std::string multiEvent;
        // While a multi-event is played, the name and the place are replaced together, so the
        // reward is looked up for the whole series rather than for the race just run.
        if (const KyGameUtil* util = KyGameUtil::instance(); util && util->getCurrentMultiEvent(multiEvent)) {
            event = config.multiEventName;
            place = util->getMultiEventPlayerRank(multiEvent);
        }
        // For a place outside this range m_target keeps the value it had, which is 0 by default.
        if (place >= 1 && place <= 8) {
            if (m_type == kCurrency)
                m_target = game->getEventCurrencyReward(event, place);
            else if (m_type == kExperience)
                m_target = game->getEventExperienceReward(event, place);
            else
                m_target = 0;
        }
    }
    m_state = kIdle;
    m_shown = 0;
    m_running = 0.0f;
}

void KyRewardTextEntity::start() {
    // Start has an effect only in the idle state, so a second Start neither restarts the count nor
    // pays again. Another onPostLoad() returns the entity to idle.
    if (m_state != kIdle) return;
    m_state = kCounting;
    m_script->fire("OnStart");
}

void KyRewardTextEntity::onUITick(const KyParams& params) {
    KyGameTextBaseEntity::onUITick(params);
    if (m_state != kCounting) return;
    KyParams::KyAccessor in(params);
    const float dt = in.verifyNextType(KyParams::kFloat) ? in.getFloat() : 0.0f;
    // m_running keeps the fraction between ticks, and m_shown is its rounded value. With a target
    // of 100, a count time of 2 and a dt of 0.016, each tick adds 0.8: the sum goes 0.8, 1.6, 2.4
    // and the shown amount 1, 2, 2, so the third tick credits nothing.
    const int32_t before = m_shown;
    // A count time of 0 or less reaches the target at the first tick.
    m_running += m_countTime > 0.0f ? float(m_target) * dt / m_countTime : float(m_target);
    bool last = false;
    // Overshoot is cut back to the target, so the credits do not exceed it. With a target of 0 the
    // first tick ends here: nothing is credited and "OnTick" stays silent, but finish() still
    // runs.
    if (m_running >= float(m_target)) {
        m_running = float(m_target);
        // The state changes before any plug fires below. If "LevelUp" or "OnTick" leads back into
        // skip() on the last tick, it returns at once and finish() runs a single time.
        m_state = kDone;
        last = true;
    }
    // m_shown is updated before credit(), so a skip() reached from a plug fired there pays just
    // the part beyond this amount.
    m_shown = int32_t(std::lround(m_running));
    if (m_shown > before) {
        credit(m_shown - before);
        if (!m_tickSfx.empty()) playOneShotEvent(m_tickSfx.c_str());
        kyLog("reward: %s %d of %d\n", rewardTypeName(m_type), int(m_shown), int(m_target));
        m_script->fire("OnTick");
    }
    if (last) finish();
}

void KyRewardTextEntity::skip() {
    // Skipping is also accepted while idle: the full target is then credited without "OnStart".
    // Setting kDone first blocks a nested skip() from paying the rest twice.
    if (m_state == kDone) return;
    m_state = kDone;
    if (m_target > m_shown) credit(m_target - m_shown);
    m_shown = m_target;
    m_running = float(m_target);
    finish();
}

void KyRewardTextEntity::credit(int32_t amount) {
    KyGameManager* game = KyGameManager::instance();
    if (!game || amount <= 0) return;
    if (m_type == kCurrency) {
        int32_t& earned = game->currency().earned;
        // The sum is formed in 64 bits and capped, since a 32-bit addition could overflow. With
        // 2,147,483,000 earned, a credit of 1,000 stops at 2,147,483,647.
        earned = int32_t(std::min<int64_t>(int64_t(earned) + amount, INT32_MAX));
    } else if (m_type == kExperience) {
        // The level must be read before the experience is added, as the comparison needs the old
        // one. A credit that crosses several levels fires "LevelUp" once.
        const int32_t level = game->getLevel();
        game->addExperience(amount);
        if (game->getLevel() > level) {
            kyLog("reward: level up to %d\n", int(game->getLevel()));
            m_script->fire("LevelUp");
        }
    }
    // What the finished event still owes shrinks by as much, so a save
    // made now holds each part once: credited or owed.
    game->takePendingReward(m_type, amount);
}

void KyRewardTextEntity::finish() {
    // What was credited reaches disk now rather than at the next save; the
    // event owes nothing more of this kind.
    if (KyGameManager* game = KyGameManager::instance()) game->clearPendingReward(m_type);
    // The save follows the clearing above so that the written profile no longer lists this reward
    // as owed. "Done" fires even when saving fails; the result goes only to the log.
    KyStorageManager* storage = KyStorageManager::instance();
    const bool saved = storage && storage->save(true);
    kyLog("reward: %s %d credited%s\n", rewardTypeName(m_type), int(m_shown), saved ? ", saved" : "");
    m_script->fire("Done");
}

std::string KyRewardTextEntity::getText() {
    KyStringDB* strings = KyStringDB::instance();
    // The text is fetched anew at each call because the replacement below consumes the macro.
    // Without a string database the ID itself is shown, prefixed with "@".
    m_text = strings ? strings->getString(m_stringId.c_str()) : "@" + m_stringId;
    char number[32];
    KyStringUtil::formatInteger(m_shown, number, int(sizeof(number)));
    if (m_type == kCurrency) replaceRewardMacro(m_text, "[[REWARD_CURRENCY]]", number);
    if (m_type == kExperience) replaceRewardMacro(m_text, "[[REWARD_EXPERIENCE]]", number);
    return m_text;
}
