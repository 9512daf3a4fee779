// libs: ky_ghosts ky_dynamics ky_water ky_gfx
// Recorded boat runs as they arrive from other players: any bytes are either
// refused (an empty run) or read within their end, and a run that was read
// writes back into a blob that reads again to the same frame and event count.
// Each run that reads is then played through a ghost whose driver has a
// skeleton, a ragdoll in a physics world over water and stunt clips, drawn
// on the recording device: whatever its event stream holds (falls with any
// velocities, ends without falls, stunts, chains, ends, unknown codes), it
// plays to its end without fault and leaves no clip on the driver.
#include "KyAnimatedSkeleton.h"
#include "KyAnimation.h"
#include "KyAnimationTransform.h"
#include "KyDynamics.h"
#include "KyFastContainerData.h"
#include "KyGfxDrawParams.h"
#include "KyGhostBlob.h"
#include "KyGhostBoatEntity.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyNullGfx.h"
#include "KySkeleton.h"
#include "KyWater.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
// Two bones, a capsule on each joined by a hinge.
constexpr const char* kSkeleton = R"([
  {"Name": "Pelvis", "Transform": {"T": [0, 0, 0.8]}},
  {"Name": "Head", "ParentIndex": 0, "Transform": {"T": [0, 0, 1.5]}}
])";
constexpr const char* kRagdoll = R"({
  "LinearDamping": 0.05, "AngularDamping": 0.3,
  "Bodies": [
    {"Name": "Pelvis", "Bone": "Pelvis", "Pos": {"X": 0, "Y": 0, "Z": 0.8}, "Radius": 0.15, "Height": 0.3,
     "Mass": 15, "FluidsDensity": 0.5},
    {"Name": "Head", "Bone": "Head", "Pos": {"X": 0, "Y": 0, "Z": 1.5}, "Radius": 0.1, "Height": 0.05,
     "Mass": 5, "FluidsDensity": 0.5}
  ],
  "HingeConstraints": [{"BodyA": "Pelvis", "BodyB": "Head", "Pos": {"X": 0, "Y": 0, "Z": 1.2},
                        "LowLimit": -40, "HighLimit": 40}]
})";

KyJsonContainer fuzzJson(const char* text) {
    KyJsonContainer json;
    KyJsonReader reader;
    if (!reader.loadFromString(json, text)) std::abort();
    return json;
}

// A one-second clip of the two bones, as the stunt clips are.
KyAnimation* fuzzClip(KySkeleton* skeleton) {
    auto* clip = new KyAnimation();
    KyJsonContainer source;
    source["Skeleton"] = fuzzJson(kSkeleton);
    source["FrameCount"].putValue(31);
    KyJsonContainer& frames = source["Frames"];
    frames.makeArray();
    for (int i = 0; i < 31; ++i) {
        KyAnimationTransform pose[2];
        for (int b = 0; b < 2; ++b) {
            pose[b] = KyAnimationTransform();
            pose[b].translation = KyVector3(0.0f, 0.01f * float(i), b == 0 ? 0.8f : 1.5f);
        }
        frames.append().putValue(pose, int(sizeof(pose)));
    }
    if (!clip->loadSource(source, false) || skeleton->getBoneCount() != 2) std::abort();
    return clip;
}

struct FuzzGhostWorld {
    KyNullGfx* gfx = KyNullGfx::create();
    KyDynamics* dynamics = KyDynamics::create();
    KyWater* water = KyWater::create();
    KySkeleton* skeleton = new KySkeleton();
    KyAnimation* clip = nullptr;
    KyJsonContainer ragdoll = fuzzJson(kRagdoll);

    FuzzGhostWorld() {
        gfx->init(nullptr);
        dynamics->init(false, 6, 1.0f / 90.0f);
        water->init(false);
        if (!skeleton->loadSource(fuzzJson(kSkeleton))) std::abort();
        clip = fuzzClip(skeleton);
    }
};

FuzzGhostWorld& fuzzWorld() {
    static FuzzGhostWorld* world = new FuzzGhostWorld();
    return *world;
}

// Stunt hashes whose low bits say what the table holds: bit 1 set names no
// stunt; bit 0 detaches; bit 2 is a group without blend times.
bool fuzzStunt(uint32_t hash, uint32_t, KyGhostBoatEntity::StuntInfo& out) {
    if (hash & 2) return false;
    out.detach = hash & 1;
    out.animation = fuzzWorld().clip;
    out.animationDuration = 1.0f;
    out.timeFactor = (hash & 4) ? 0.0f : 1.5f;
    out.blendInTime = (hash & 4) ? 0.0f : 0.2f;
    out.blendOutTime = (hash & 4) ? 0.0f : 0.1f;
    return true;
}

void playThroughGhost(const uint8_t* data, size_t size) {
    FuzzGhostWorld& w = fuzzWorld();
    auto* ghost = new KyGhostBoatEntity(data, size);
    if (!(ghost->getDuration() > 0.0f)) {
        ghost->removeRef();
        return;
    }
    ghost->useDriverSkeleton(w.skeleton, &w.ragdoll);
    const KyFastContainerData entity(fuzzJson("{}"));
    ghost->load(entity.getRoot());
    ghost->postLoad();
    ghost->startPlayback(false, false);
    const float duration = ghost->getDuration();
    const float step = std::isfinite(duration) ? duration / 47.0f : 0.1f;
    KyGfxDrawParams params;
    for (int i = 0; i < 48 && ghost->isPlaying(); ++i) {
        ghost->advance(step);
        if (i % 8 == 0) {
            w.dynamics->onKick(1.0f / 30.0f);
            w.dynamics->onSync(1.0f / 30.0f);
        }
        ghost->tickBuild(1.0f / 30.0f);
        ghost->draw(params);
    }
    ghost->advance(step);
    ghost->stopPlayback();
    KyAnimatedSkeleton* pose = ghost->getDriverModels().getSkeleton();
    if (ghost->isRagdollActive() || !ghost->getPlayingStunts().empty() || !pose || pose->controls.size() != 0)
        std::abort();
    ghost->preRelease();
    ghost->removeRef();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzWorld();
    KyGhostBoatEntity::hooks().findStunt = &fuzzStunt;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KyGhostBlob blob;
    if (!blob.read(data, size)) {
        if (!blob.frames.empty() || !blob.events.empty()) std::abort();
        return 0;
    }
    KyArray<uint8_t> bytes;
    blob.write(bytes);
    KyGhostBlob again;
    if (!again.read(bytes.data(), size_t(bytes.size()))) std::abort();
    if (again.frames.size() != blob.frames.size() || again.events.size() != blob.events.size()) std::abort();
    playThroughGhost(data, size);
    return 0;
}
