#pragma once
// A family of stunts with shared timing, rewards and price: one row of the
// "StuntGroups" sheet. Owned by the stunt table; points at its stunts
// without owning them. Read-only once loaded.
#include <cstdint>
#include <string>
#include <vector>

struct KyStunt;

struct KyStuntGroup {
    std::string name;
    uint32_t nameHash = 0;       // FNV-1a-32 of the name
    float blendInTime = 0.0f;    // s, the stunt animation fades in
    float blendOutTime = 0.0f;   // s, and out before its end
    float timeFactor = 0.0f;     // playback speed; a stunt lasts duration / time factor
    float preSafetyWindow = 0.0f;   // s: water up to this time into the stunt aborts it
    float postSafetyWindow = 0.0f;  // s: water this close to the end is tolerated
    float boostAmount = 0.0f;
    int32_t score = 0;
    int32_t cost = 0;
    int32_t level = 0;
    std::vector<KyStunt*> stunts;  // rows naming this group, in row order
};
