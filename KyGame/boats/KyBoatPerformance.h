#pragma once
// Performance values of a boat from its stat levels: the engine's top
// speed, power and boost and the hull's traction and power slide come from
// the boat tables when they give a value for the boat's level, and keep
// what the BoatDB entry loaded otherwise. The tables live above the boats;
// the wiring installs the lookup. Main thread only.
#include "KyHook.h"

#include <string>

class KyBoatEntity;

class KyBoatPerformance {
public:
    struct Hooks {
        // The performance value named `performance` for the boat `boat` at
        // `level` of its stat `stat`; false (out untouched) when the tables
        // give none.
        KyHook<bool(const std::string& boat, float level, const char* stat, const char* performance, float& out)>
            lookup{"KyBoatPerformance.lookup"};
    };
    static Hooks& hooks();

    // Writes the looked-up values into the boat's engine and hull settings
    // (before they initialise); nothing without a lookup.
    static void apply(KyBoatEntity& boat);
};
