// One timeline advance over 64 transform layers of 4 linear position tracks
// with 32 keys each, against evaluating the same keys in a plain loop over
// flat arrays (the same segment scan and interpolation, results stored per
// track). Both run in the same benchmark, frame by frame through the keys'
// range at 60 per second; "ratio" is the timeline's time over the loop's
// (goal: at most 2).
#include "KyCinematic.h"
#include "KyTimelinePositionKey.h"
#include "KyTimelinePositionTrack.h"
#include "KyTimelineTransformLayer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {
// Fills a cinematic and a set of flat key arrays with the same times and positions, 256 tracks in
// all, and moves both through the same moments. Each iteration steps the time, advances the
// cinematic, then works out a position and a velocity per track in the plain loop. Three clock
// readings split the iteration into the two sums that the counters are made from.
constexpr int kLayers = 64, kTracks = 4, kKeys = 32;
constexpr float kKeyStep = 0.1f, kFrame = 1.0f / 60.0f;

// Feeds both sides, so their keys cannot drift apart. Layer 2, track 1, key 4 gives x = 2 + 2 = 4,
// y = 2 - 1 = 1 and z = 30 % 5 = 0.
KyVector3 keyPosition(int layer, int track, int key) {
    return {float(layer) + float(key) * 0.5f, float(track) * 2.0f - float(key % 3), float((key * 7 + layer) % 5)};
}

struct PlainKey {
    float time;
    KyVector3 position;
};

void BM_TimelineAdvanceAgainstPlainLoop(benchmark::State& state) {
    KyCinematic cinematic;
    std::vector<std::vector<PlainKey>> plain;
    for (int l = 0; l < kLayers; ++l) {
        auto* layer = new KyTimelineTransformLayer();
        cinematic.addLayer(layer);
        for (int t = 0; t < kTracks; ++t) {
            auto* track = new KyTimelinePositionTrack();
            // Easing is off so that the track's work stays comparable with the loop's straight
            // interpolation.
            track->switches.easeIn = track->switches.easeOut = false;
            layer->addTrack(track);
            plain.emplace_back();
            for (int k = 0; k < kKeys; ++k) {
                auto* key = new KyTimelinePositionKey();
                key->setTime(float(k) * kKeyStep);
                key->setPosition(keyPosition(l, t, k));
                track->addKey(key);
                plain.back().push_back({float(k) * kKeyStep, keyPosition(l, t, k)});
            }
        }
    }
    cinematic.start();
    // Sized before the clock starts, so the timed loop does not allocate.
    std::vector<KyVector3> positions(plain.size()), velocities(plain.size());
    const float end = float(kKeys - 1) * kKeyStep;
    float time = 0.0f;
    double timelineSeconds = 0.0, loopSeconds = 0.0;
    for (auto _ : state) {
        time += kFrame;
        // The keys end at 3.1, so after roughly 186 frames the time wraps and advance gets an
        // earlier time than the frame before.
        if (time > end) time -= end;
        auto t0 = std::chrono::steady_clock::now();
        cinematic.advance(time);
        auto t1 = std::chrono::steady_clock::now();
        for (size_t i = 0; i < plain.size(); ++i) {
            const std::vector<PlainKey>& keys = plain[i];
            if (time <= keys.front().time) {
                positions[i] = keys.front().position;
                velocities[i] = KyVector3();
                continue;
            }
            if (time >= keys.back().time) {
                positions[i] = keys.back().position;
                velocities[i] = KyVector3();
                continue;
            }
            // The two tests above leave only times strictly between the first and last key, so the
            // scan ends before keys[k + 1] runs past the array. A time of 0.25 stops at k = 2 (0.2
            // to 0.3) with u = 0.5.
            size_t k = 0;
            while (!(keys[k].time < time && time <= keys[k + 1].time)) ++k;
            const float inv = 1.0f / (keys[k + 1].time - keys[k].time);
            const float u = (time - keys[k].time) * inv;
            const KyVector3 delta = keys[k + 1].position - keys[k].position;
            positions[i] = keys[k].position + delta * u;
            velocities[i] = delta * inv;
        }
        auto t2 = std::chrono::steady_clock::now();
        // Keeps the compiler from dropping the loop's results as unused; it comes after t2, so it
        // is not timed.
        benchmark::DoNotOptimize(positions.data());
        benchmark::DoNotOptimize(velocities.data());
        benchmark::ClobberMemory();
        timelineSeconds += std::chrono::duration<double>(t1 - t0).count();
        loopSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = double(state.iterations());
    state.counters["timeline_us"] = timelineSeconds / n * 1e6;
    state.counters["plain_loop_us"] = loopSeconds / n * 1e6;
    state.counters["ratio"] = loopSeconds > 0.0 ? timelineSeconds / loopSeconds : 0.0;
    cinematic.stop();
}
BENCHMARK(BM_TimelineAdvanceAgainstPlainLoop)->Unit(benchmark::kMicrosecond);
}  // namespace
