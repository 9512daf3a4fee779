// Replaying a five-minute recording (4,500 frames at 15 a second) whose
// driver falls off once and plays a chain of two stunts, against the same
// recording with its events removed: each replay runs the whole run at 30
// frames a second with the physics world stepping (the ragdoll lives there)
// and the build tick posing the driver. The ratio is what the replayed
// driver costs over the bare replay.
#include "KyAnimation.h"
#include "KyAnimationTransform.h"
#include "KyDynamics.h"
#include "KyFastContainerData.h"
#include "KyGhostBlob.h"
#include "KyGhostBoatEntity.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KySkeleton.h"
#include "KyWater.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
// Two recordings with identical frames, one with driver events and one without, are played from
// start to end by replayOnce, which times just the playback loop. Both share one lazily built
// world holding the physics, the water, a three-bone skeleton, its ragdoll and one clip. Stunt
// events reach that clip through a global hook, which the benchmark installs before the first
// replay and clears after the last.
constexpr const char* kReplaySkeleton = R"([
  {"Name": "Pelvis", "Transform": {"T": [0, -0.5, 0.75]}},
  {"Name": "Chest", "ParentIndex": 0, "Transform": {"T": [0, -0.5, 1.15]}},
  {"Name": "Head", "ParentIndex": 1, "Transform": {"T": [0, -0.5, 1.55]}}
])";
// Each body is bound to a bone by name and sits at that bone's position in kReplaySkeleton, with
// the joints in between: the cone twist at Z 0.92 lies between the pelvis at 0.75 and the chest at
// 1.15. Move a bone and its body and joints have to move too.
constexpr const char* kReplayRagdoll = R"({
  "LinearDamping": 0.05, "AngularDamping": 0.3,
  "Bodies": [
    {"Name": "Pelvis", "Bone": "Pelvis", "Pos": {"X": 0, "Y": -0.5, "Z": 0.75}, "Radius": 0.15, "Height": 0.1,
     "Mass": 15, "FluidsDensity": 0.5},
    {"Name": "Chest", "Bone": "Chest", "Pos": {"X": 0, "Y": -0.5, "Z": 1.15}, "Rot": {"X": 0, "Y": 90, "Z": 0},
     "Radius": 0.15, "Height": 0.15, "Mass": 20, "FluidsDensity": 0.5},
    {"Name": "Head", "Bone": "Head", "Pos": {"X": 0, "Y": -0.5, "Z": 1.55}, "Radius": 0.11, "Height": 0.02,
     "Mass": 5, "FluidsDensity": 0.5}
  ],
  "HingeConstraints": [{"BodyA": "Chest", "BodyB": "Head", "Pos": {"X": 0, "Y": -0.5, "Z": 1.42},
                        "LowLimit": -40, "HighLimit": 40}],
  "ConeTwistConstraints": [{"BodyA": "Pelvis", "BodyB": "Chest", "Pos": {"X": 0, "Y": -0.5, "Z": 0.92},
                            "Swing1Limit": 30, "Swing2Limit": 30, "TwistLimit": 20}]
})";

// A mistake in the embedded JSON ends the program here, so that nothing gets timed on empty data.
KyJsonContainer replayBenchJson(const char* text) {
    KyJsonContainer json;
    KyJsonReader reader;
    if (!reader.loadFromString(json, text)) std::abort();
    return json;
}

// Appends one packed record: 4 bytes of time, 1 byte of code, then the floats and, if asked for,
// the word, with no padding. The first event below takes 4 + 1 + 32 = 37 bytes, one without a
// payload takes 5. withWord is separate from word so that a word of 0 could be written too.
void replayBenchEvent(KyGhostBlob& blob, float time, uint8_t code, const std::vector<float>& floats = {},
                      uint32_t word = 0, bool withWord = false) {
    auto put = [&](const void* p, size_t n) {
        for (size_t i = 0; i < n; ++i) blob.events.push_back(static_cast<const uint8_t*>(p)[i]);
    };
    put(&time, 4);
    put(&code, 1);
    for (float f : floats) put(&f, 4);
    if (withWord) put(&word, 4);
}

std::vector<uint8_t> replayBenchBlob(bool withEvents) {
    KyGhostBlob blob;
    blob.header.boat = "Sample";
    blob.header.driver = "Default";
    for (int i = 0; i < 4500; ++i) {
        KyGhostFrame f;
        f.time = float(i) / 15.0f;
        // At 0.05 radians a second on a 300 m circle the boat does 15 m/s, and the angle grows to
        // about 15 radians, over two laps, without being wrapped.
        const float a = f.time * 0.05f;
        f.position = {300.0f * std::cos(a), 300.0f * std::sin(a), 0.2f};
        f.rotation = {0.0f, 0.0f, a};
        f.steering = 0.3f;
        f.submergedRatio = 0.4f;
        blob.frames.push_back(f);
    }
    // The events are appended in ascending time. The words 0xA and 0xB are the hashes
    // replayBenchStunt accepts, and the second follows 0.6 s after the first, well inside the 1.5
    // s it reports for a stunt.
    if (withEvents) {
        replayBenchEvent(blob, 60.0f, 0, {2, 10, 6, 0, 0, 0, 1, 0});
        replayBenchEvent(blob, 64.0f, 1);
        replayBenchEvent(blob, 120.0f, 2, {}, 0xA, true);
        replayBenchEvent(blob, 120.6f, 3, {}, 0xB, true);
        replayBenchEvent(blob, 122.0f, 4);
    }
    KyArray<uint8_t> out;
    blob.write(out);
    return std::vector<uint8_t>(out.begin(), out.end());
}

struct ReplayBenchWorld {
    KyDynamics* dynamics = KyDynamics::create();
    KyWater* water = KyWater::create();
    KySkeleton* skeleton = new KySkeleton();
    KyAnimation* clip = new KyAnimation();
    KyJsonContainer ragdoll = replayBenchJson(kReplayRagdoll);

    ReplayBenchWorld() {
        dynamics->init(false, 6, 1.0f / 90.0f);
        dynamics->setGravity(KyVector3(0.0f, 0.0f, -19.612f));
        water->init(false);
        if (!skeleton->loadSource(replayBenchJson(kReplaySkeleton))) std::abort();
        KyJsonContainer source;
        source["Skeleton"] = replayBenchJson(kReplaySkeleton);
        // Has to match the number of frames appended below. 46 frames bound 45 intervals, which
        // over the stunt's 1.5 s is 30 a second.
        source["FrameCount"].putValue(46);
        KyJsonContainer& frames = source["Frames"];
        frames.makeArray();
        for (int i = 0; i < 46; ++i) {
            KyAnimationTransform pose[3];
            for (int b = 0; b < 3; ++b) {
                pose[b] = KyAnimationTransform();
                // Frame 0 repeats the skeleton's own heights of 0.75, 1.15 and 1.55; after that
                // all three bones rise together by 0.005 a frame, 0.225 by the last one.
                pose[b].translation = KyVector3(0.0f, -0.5f, 0.75f + 0.4f * float(b) + 0.005f * float(i));
            }
            // The pose is stored as raw bytes, so the frame data follows KyAnimationTransform's
            // memory layout.
            frames.append().putValue(pose, int(sizeof(pose)));
        }
        if (!clip->loadSource(source, false)) std::abort();
    }
};

// Built on first use and deliberately never deleted, so the skeleton, clip and ragdoll stay valid
// for every replay that points to them.
ReplayBenchWorld& replayBenchWorld() {
    static ReplayBenchWorld* world = new ReplayBenchWorld();
    return *world;
}

// The output is filled in for any hash; the return value alone tells whether the stunt exists.
bool replayBenchStunt(uint32_t hash, uint32_t, KyGhostBoatEntity::StuntInfo& out) {
    out.animation = replayBenchWorld().clip;
    out.animationDuration = 1.5f;
    out.timeFactor = 1.0f;
    out.blendInTime = 0.2f;
    out.blendOutTime = 0.2f;
    return hash == 0xA || hash == 0xB;
}

// The whole run at 30 frames a second; seconds taken.
double replayOnce(const std::vector<uint8_t>& bytes) {
    ReplayBenchWorld& w = replayBenchWorld();
    auto* ghost = new KyGhostBoatEntity(bytes.data(), bytes.size());
    // Setup runs in this order, skeleton and ragdoll first, then load, postLoad and startPlayback,
    // and stays ahead of the first clock reading.
    ghost->useDriverSkeleton(w.skeleton, &w.ragdoll);
    const KyFastContainerData entity(replayBenchJson("{}"));
    ghost->load(entity.getRoot());
    ghost->postLoad();
    ghost->startPlayback(false, false);
    const auto t0 = std::chrono::steady_clock::now();
    constexpr float kFrame = 1.0f / 30.0f;
    // Playback ends by itself when the recording runs out, after roughly 300 s x 30 = 9,000
    // passes.
    while (ghost->isPlaying()) {
        w.dynamics->onSync(kFrame);
        ghost->advance(kFrame);
        ghost->tickBuild(kFrame);
        w.dynamics->onKick(kFrame);
    }
    // Each pass syncs first and kicks last, so the final kick still needs this sync before the
    // ghost is taken down.
    w.dynamics->onSync(kFrame);
    const auto t1 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(ghost->getPosition());
    ghost->preRelease();
    ghost->removeRef();
    return std::chrono::duration<double>(t1 - t0).count();
}

// Each iteration replays both recordings; the counters give each replay's
// time and their ratio.
void BM_ReplayWithFallAndStuntsAgainstBareReplay(benchmark::State& state) {
    static const std::vector<uint8_t> withEvents = replayBenchBlob(true);
    static const std::vector<uint8_t> bare = replayBenchBlob(false);
    // The hook is shared by all ghosts, so it is set only for the duration of this benchmark.
    KyGhostBoatEntity::hooks().findStunt = &replayBenchStunt;
    double eventsTime = 0.0, bareTime = 0.0;
    for (auto _ : state) {
        bareTime += replayOnce(bare);
        eventsTime += replayOnce(withEvents);
    }
    KyGhostBoatEntity::hooks().findStunt = nullptr;
    const double n = double(state.iterations());
    state.counters["bare_ms"] = bareTime / n * 1e3;
    state.counters["events_ms"] = eventsTime / n * 1e3;
    state.counters["ratio"] = bareTime > 0.0 ? eventsTime / bareTime : 0.0;
}
// The count is fixed because each iteration plays about ten minutes of recording. The counters
// leave out the ghosts' setup, which the library's own time per iteration includes.
BENCHMARK(BM_ReplayWithFallAndStuntsAgainstBareReplay)->Unit(benchmark::kMillisecond)->Iterations(5);
}  // namespace
