#pragma once
// The player's options on this platform: platform "Desktop", with the highest
// and the default graphics level chosen from the graphics device's feature
// level (its Direct3D-style code, 0x9100 for 9.1 … 0xb000 for 11.0). Created
// in the game list after the graphics device exists. Main thread only.
#include "KySettingsManager.h"

#include <cstdint>

class KySteamSettingsManager final : public KySystemComponentT<KySteamSettingsManager, KySettingsManager> {
public:
    static constexpr const char* kComponentName = "KySteamSettingsManager";
    static constexpr int32_t kFeatureLevel9_2 = 0x9200;
    static constexpr int32_t kFeatureLevel10_0 = 0xa000;
    static constexpr int32_t kFeatureLevel10_1 = 0xa100;
    static constexpr int32_t kFeatureLevel11_0 = 0xb000;

    struct Levels {
        int32_t highest;
        int32_t defaultLevel;
    };
    static Levels levelsForFeatureLevel(int32_t featureLevel);

    // Sets the platform name and the levels, then the base init.
    using KySettingsManager::init;
    bool init(int32_t featureLevel);
    void resetInstance() override;
};
