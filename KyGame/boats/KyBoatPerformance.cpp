/*
 * Replaces a boat's loaded engine and hull settings with values looked up by boat name and stat
 * level. Each settings field is itself the out parameter, so a failed lookup leaves it alone and
 * its result needs no check.
 */
#include "KyBoatPerformance.h"

#include "KyBoatEntity.h"

KyBoatPerformance::Hooks& KyBoatPerformance::hooks() {
    static Hooks h;
    return h;
}

void KyBoatPerformance::apply(KyBoatEntity& boat) {
    const Hooks& h = hooks();
    if (!h.lookup) return;
    const std::string& name = boat.boatName;
    KyBoatEngine::Settings& e = boat.getEngine().getSettings();
    h.lookup(name, boat.statSpeed, "Speed", "Max Speed", e.maxForwardSpeed);
    h.lookup(name, boat.statAccel, "Accel", "Max Power", e.maxPower);
    // One boost level picks both the boost speed and the boost power.
    h.lookup(name, boat.statBoost, "Boost", "Boost Speed", e.boostSpeed);
    h.lookup(name, boat.statBoost, "Boost", "Boost Power", e.boostPower);
    KyBoatHull::Settings& s = boat.getHull().getSettings();
    h.lookup(name, boat.statHandling, "Handling", "Traction", s.latSkinFriction);
    h.lookup(name, boat.statHandling, "Handling", "Power Slide", s.powerSlide);
}
