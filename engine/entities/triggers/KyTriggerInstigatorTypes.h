#pragma once
// The ordered list of trigger instigator type names, filled once at
// start-up. A name's mask is 1 shifted left by its position (modulo 32),
// found by exact text comparison; a name not in the list has mask 0.
// Main thread only.
#include <cstdint>
#include <string>
#include <vector>

class KyTriggerInstigatorTypes {
public:
    static void add(const char* name);
    static void clear();
    static const std::vector<std::string>& getNames();
    static uint32_t getMask(const char* name);
};

inline uint32_t getTriggerInstigatorMask(const char* name) { return KyTriggerInstigatorTypes::getMask(name); }
