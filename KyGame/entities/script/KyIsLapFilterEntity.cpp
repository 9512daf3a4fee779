/*
 * A script node that routes a boat's event by lap number. The numbered output and "LastLap" are
 * decided separately, so one event can fire both, the numbered one first.
 */
#include "KyIsLapFilterEntity.h"

#include "KyBoatDriver.h"
#include "KyBoatEntity.h"
#include "KyGameConfig.h"
#include "KyScriptComponent.h"
#include "KyScriptNodeContext.h"
#include "KyTrackManager.h"

#include <string>

const KyTypeRecord KyIsLapFilterEntity::kTypeRecord{"KyIsLapFilterEntity", &KyEntity::kTypeRecord};

KyIsLapFilterEntity::KyIsLapFilterEntity() : KyEntity(0) {
    m_script = addComponent(new KyScriptComponent(this, 150, true));
    m_script->addInputPlug("In", KyParamDecl(), this, &KyIsLapFilterEntity::onIn);
    for (const char* name : {"Lap1", "Lap2", "Lap3", "Lap4", "Lap5", "LastLap"})
        m_script->addOutputPlug(name, KyParamDecl());
}

KyRetVal KyIsLapFilterEntity::onIn(const KyParams& params) {
    const KyBoatEntity* boat = KyScriptNodeContext::boatInParams(params);
    const KyBoatDriver* driver = boat ? boat->getDriver() : nullptr;
    // Also covers parameters without a boat, so the boat can be used freely below.
    if (!driver || driver->isNuisance()) return KyRetVal::none();
    const int32_t lap = boat->race.lap;
    const std::string name = "Lap" + std::to_string(lap);
    // Laps without an output ("Lap0", "Lap6", ...) fire nothing.
    m_script->fire(name.c_str(), params);
    const KyTrackManager* track = KyTrackManager::instance();
    const bool circuit = track && track->isCircuit();
    // On a circuit with a lap count of 3, lap 2 fires only "Lap2", while lap 3 fires "Lap3" and
    // then "LastLap". Without a track manager the track counts as no circuit, so "LastLap" fires
    // on every lap.
    if (lap == KyGameConfig::current().lapCount || !circuit) m_script->fire("LastLap", params);
    return KyRetVal::none();
}
