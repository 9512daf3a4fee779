#pragma once
// What the boats and their drivers ask of the game above them: the boat
// registry (entering and leaving play), the track sector under a human boat,
// the viewport following a boat, the stunt groups the player owns, the
// achievements, each followed boat's camera view, the starting-grid slot
// nearest a boat and the skins' paint. Main thread only.
#include "KyBoatManager.h"

#include <cstdint>
#include <string>

class KyBoatEntity;
class KyEntity;
struct KyColor;
class KyTrackSector;
struct KyStuntGroup;
struct KyVector3;

class KyAppBoatHooks {
public:
    static void install();
    static void uninstall();

    static void enteredPlay(KyBoatEntity& boat);
    static void leftPlay(KyBoatEntity& boat);
    static KyTrackSector* updateSector(KyTrackSector* current, const KyVector3& position, int32_t lap,
                                       int32_t checkpoint, KyVector3& direction);
    static bool getCameraViewport(const KyBoatEntity& boat, int32_t& viewport);
    static void addLensDroplets(const KyBoatEntity& boat, float amount);
    // The profile's owned stunts; without a profile, what a new one owns:
    // the groups of level at most 1 that cost nothing.
    static bool isStuntGroupOwned(const KyStuntGroup& group);
    // Through the game services, by the achievement's number.
    static void unlockAchievement(int32_t achievement);
    // The boat's own camera; blur and lens water stay 0 until the camera
    // effects exist.
    static bool getBoatView(const KyBoatEntity& boat, KyBoatManager::BoatView& view);
    static KyEntity* findNearestGridPosition(const KyVector3& position);
    // A row of the sheet "Skins" (columns "Name", "DecalName", "Color1" to
    // "Color3", the colours named in the sheet "Colors"); false when the
    // skin or a colour is unknown.
    static bool getSkinColors(const std::string& skin, std::string& decalName, KyColor (&colors)[3]);
};
