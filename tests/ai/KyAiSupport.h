#pragma once
// Small fixtures for the AI unit tests: a straight course of gates along +Y,
// a boat with an AI driver on it (no physics world) and its instance.
#include "KyAiBehaviorFactory.h"
#include "KyAiBrainFactory.h"
#include "KyAiDriver.h"
#include "KyAiInstance.h"
#include "KyAiManager.h"
#include "KyAiTuningVariables.h"
#include "KyBoatEntity.h"
#include "KyTrackTestSupport.h"

#include <memory>

// A boat facing +Y at `position` whose top speed is `maxSpeed` m/s, driven
// by an AI driver, with an instance of skill `skill` (tuning given, no brain).
struct KyAiTestBoat {
    explicit KyAiTestBoat(const KyVector3& position = {}, float maxSpeed = 30.0f, int32_t skill = 1,
                          const char* name = "Boat") {
        boat.setName(name);
        boat.getEngine().getSettings().maxForwardSpeed = maxSpeed / 0.44704f;
        boat.setModelTransform(kyFacing(position, {0, 1, 0}));
        boat.setDriver(std::make_unique<KyAiDriver>(boat));
        instance.tuning = std::make_unique<KyAiTuningVariables>();
        instance.tuning->skill = skill;
        instance.init(&driver(), &boat, nullptr);
    }
    KyAiDriver& driver() { return static_cast<KyAiDriver&>(*boat.getDriver()); }
    void moveTo(const KyVector3& p, const KyVector3& forward = {0, 1, 0}) { boat.setModelTransform(kyFacing(p, forward)); }

    KyBoatEntity boat;
    KyAiInstance instance;
};
