// libs: ky_ghosts ky_water
// Other players' recorded runs as the challenge hands them to a replayed
// boat: any bytes are read by the ghost boat itself (a damaged run counts as
// empty), which then reads its boat's and driver's entries from the boat and
// driver tables, takes the challenge's entity data, and is post-loaded,
// played with its engine sound and wake (both kinds) through every frame and
// event, seeked, built and drawn without fault. As in the challenge, a run
// of no length is dropped unplayed.
#include "KyFastContainerData.h"
#include "KyFuzzContent.h"
#include "KyGfxDrawParams.h"
#include "KyGfxDrawShadowParams.h"
#include "KyGhostBoatEntity.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyWater.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
constexpr const char* kBoatDB = R"({
  "Default": {"Static Model Start Distance": 80, "Draw Distance": 1000,
              "Hull": {"Wake Magnitude": 1.2, "Wake Range Start Ratio": 0.2, "Wake Range Decay Ratio": 0.8,
                       "Wake Position": {"X": 0, "Y": -1.8, "Z": 0}}},
  "Sample": {"Static Model": "SampleBoat", "Animated Model": "SampleBoatRig", "Turn Anim": "BoatTurn",
             "Transform Anim": "BoatTransform", "Transform Time": 0.5,
             "Collision Box": {"Min": {"X": -1, "Y": -2, "Z": -0.3}, "Max": {"X": 1, "Y": 2, "Z": 0.5}},
             "Engine": {"LQ Sfx": "Engine/Idle", "RPM Range": [800, 6000]}},
  "Odd": {"Transform Time": -1, "Engine": {"RPM Range": [1e38, -1e38]}, "Collision Box": 3}
})";
constexpr const char* kDriverDB = R"({
  "Default": {"Static Model Start Distance": 80, "Draw Distance": 600, "Animations": {"Turn": "DriverTurn"}},
  "Sample": {"Animated Model": "Driver", "Static Model": "DriverStatic"}
})";
// The challenge's "GhostBoat" constants with the player's name.
constexpr const char* kEntityData =
    R"({"NearFadeDist": 10, "FarFadeDist": 30, "EndFadeOutTime": 2, "DisplayName": "Ana"})";

bool acceptStunt(uint32_t hash, uint32_t, KyGhostBoatEntity::StuntInfo& out) {
    out.detach = hash & 1;
    out.animationDuration = 1.0f;
    return (hash & 2) == 0;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    kyfuzz::startContent({{"BoatDB", kBoatDB}, {"DriverDB", kDriverDB}});
    KyGhostBoatEntity::hooks().findStunt = &acceptStunt;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const KyFastContainerData entityData = [] {
        KyJsonContainer json;
        KyJsonReader reader;
        if (!reader.loadFromString(json, kEntityData)) std::abort();
        return KyFastContainerData(json);
    }();
    KyWater* water = KyWater::create();
    water->init(false);
    for (bool flatWake : {false, true}) {
        auto* ghost = new KyGhostBoatEntity(data, size);
        // As the challenge does: a run without length is dropped unplayed.
        if (!(ghost->getDuration() > 0.0f)) {
            ghost->removeRef();
            continue;
        }
        ghost->setName("GhostBoat0");
        ghost->load(entityData.getRoot());
        ghost->finishLoad(nullptr, 0x811c9dc5u);
        ghost->postLoad();
        const float duration = ghost->getDuration();
        ghost->startPlayback(true, flatWake);
        const KyVector3 followed(0.0f, 0.0f, 0.0f);
        ghost->setFollowedPosition(&followed);
        // Through the whole run in at most 64 steps, then once past its end.
        const float step = std::isfinite(duration) ? duration / 63.0f : 0.1f;
        for (int i = 0; i < 64 && ghost->isPlaying(); ++i) {
            ghost->advance(step);
            ghost->tickBuild(step);
            KyGfxDrawParams params;
            ghost->draw(params);
            KyGfxDrawShadowParams shadow;
            ghost->drawShadow(shadow);
            (void)ghost->getDriverMatrix();
        }
        ghost->advance(step);
        for (float t : {-1.0f, 0.0f, duration * 0.5f, duration, duration + 1.0f}) ghost->seek(t);
        ghost->stopPlayback();
        ghost->preRelease();
        ghost->removeRef();
    }
    water->release();
    water->resetInstance();
    delete water;
    return 0;
}
