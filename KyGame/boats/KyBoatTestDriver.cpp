/*
 * Fills the boat's controls on each tick and then runs the base driver's tick, which reads them.
 * The controls come from a list of timed steps or, when that list is empty, from pad 0 of the
 * input manager. Playback keeps an index and the time spent in the current step between ticks, and
 * setting a script rewinds both.
 */
#include "KyBoatTestDriver.h"

#include "KyBoatEntity.h"
#include "KyDataUtil.h"
#include "KyInputManager.h"
#include "KyJsonContainer.h"

#include <algorithm>
#include <cmath>

namespace {
bool readControl(const KyJsonContainer& step, const char* key, float& out, std::string& error) {
    // An absent key succeeds and leaves out at the value the caller gave it.
    if (!step.hasMember(key)) return true;
    // The range test is negated so that NaN, which fails both comparisons, is refused as well.
    if (!KyDataUtil::getValue(step[key], out) || !(out >= -1.0f && out <= 1.0f)) {
        error = std::string("\"") + key + "\" is not a number in [-1, 1]";
        return false;
    }
    return true;
}
}  // namespace

bool KyBoatTestDriver::parseScript(const KyJsonContainer& data, std::vector<Step>& out, std::string& error) {
    if (data.getType() != KyJsonContainer::kArray) {
        error = "the script is not an array";
        return false;
    }
    // Collected locally, so an error in a later step leaves out untouched.
    std::vector<Step> steps;
    steps.reserve(size_t(data.size()));
    for (int i = 0; i < data.size(); ++i) {
        const KyJsonContainer& s = data[i];
        if (s.getType() != KyJsonContainer::kObject) {
            error = "step " + std::to_string(i) + " is not an object";
            return false;
        }
        Step step;
        if (!KyDataUtil::getValue(s["Time"], step.duration) || !std::isfinite(step.duration) || step.duration < 0.0f) {
            error = "step " + std::to_string(i) + ": \"Time\" is not a finite number of seconds >= 0";
            return false;
        }
        if (!readControl(s, "Throttle", step.throttle, error) || !readControl(s, "Steering", step.steering, error)) {
            error = "step " + std::to_string(i) + ": " + error;
            return false;
        }
        if (s.hasMember("Boost")) KyDataUtil::getValue(s["Boost"], step.boost);
        if (s.hasMember("Recover")) KyDataUtil::getValue(s["Recover"], step.recover);
        steps.push_back(step);
    }
    out = std::move(steps);
    return true;
}

void KyBoatTestDriver::setScript(std::vector<Step> script) {
    m_script = std::move(script);
    m_step = 0;
    m_stepTime = 0.0f;
    m_stepStarted = false;
}

void KyBoatTestDriver::tick(float dt) {
    // The controls are written before the recovery test, which would otherwise be overwritten.
    writeControls(dt);
    // No recovery by hand in the first seconds of a crash.
    if (!isRecoverAllowed()) m_boat.controls.recover = false;
    KyDriverEntity::tick(dt);
}

void KyBoatTestDriver::writeControls(float dt) {
    KyBoatControls& c = m_boat.controls;
    if (m_script.empty()) {
        KyInputManager* input = KyInputManager::instance();
        if (!input) {
            c = KyBoatControls();
            return;
        }
        c.throttle = std::clamp(input->getAxisValue(0, "Throttle") - input->getAxisValue(0, "Brake"), -1.0f, 1.0f);
        c.steering = std::clamp(input->getAxisValue(0, "Steering"), -1.0f, 1.0f);
        c.boost = input->getButtonValue(0, "Boost");
        c.recover = input->getButtonWasPressed(0, "Recover");
        return;
    }
    // Skip the steps that are over, then play the current one.
    while (m_step < m_script.size() && m_stepTime >= m_script[m_step].duration) {
        // Subtracting keeps the overshoot: with 0.2 s ticks a 0.5 s step ends at 0.6, and the next
        // one starts at 0.1. A step of duration 0 is skipped unplayed.
        m_stepTime -= m_script[m_step].duration;
        ++m_step;
        m_stepStarted = false;
    }
    if (m_step >= m_script.size()) {
        c = KyBoatControls();
        return;
    }
    const Step& s = m_script[m_step];
    c.throttle = s.throttle;
    c.steering = s.steering;
    c.boost = s.boost;
    // The time carried over can make a step's first tick start above 0, so a flag marks it instead
    // of the time.
    c.recover = s.recover && !m_stepStarted;
    m_stepStarted = true;
    m_stepTime += dt;
}

void KyBoatTestDriver::rumbleCollision(float impact) {
    // Stored before the count rises, so a thread that sees the new count also sees this impact or
    // a later one.
    lastCollisionRumble = impact;
    ++collisionRumbles;
}
