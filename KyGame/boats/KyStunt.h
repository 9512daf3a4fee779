#pragma once
// One trick: a row of the "Stunts" sheet. A stunt owns its follow-ups (the
// stunts whose "Parent" names it); the stunt table owns the top-level ones.
// Read-only once loaded.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class KyAsset;
struct KyStuntGroup;

struct KyStunt {
    std::string name;
    uint32_t nameHash = 0;          // FNV-1a-32 of the name; what recordings carry
    KyStuntGroup* group = nullptr;  // never null for a loaded stunt
    KyStunt* parent = nullptr;      // null for a top-level stunt
    float comboWindow = 0.0f;       // s into the stunt during which a follow-up may start
    char leftGesture = 0;           // 'L', 'R', 'U', 'D' compared; 0 matches nothing
    char rightGesture = 0;
    float rotX = 0.0f, rotY = 0.0f, rotZ = 0.0f;  // degrees forced on the boat over the stunt
    float rotRamp = 0.0f;           // fraction of the duration the rate ramps up, and down
    bool detach = false;
    KyAsset* animation = nullptr;   // held by the stunt manager
    float animationLength = 0.0f;   // s at time factor 1; 0 without a clip
    int32_t depth = 0;              // number of ancestors
    std::vector<std::unique_ptr<KyStunt>> followUps;  // in row order

    // The stunt's length at its group's time factor; 0 without one.
    float getDuration() const;
};
