// Sixteen animated models of 48 bones, each playing its own clip: one frame
// of advancing, blending (build) and posing them into bone and skinning
// matrices, against the baseline of advancing and sampling their clips
// alone. The ratio of the two is the cost of the blend and the pose.
#include "KyAnimatedModelInstance.h"
#include "KyAnimatedSkeleton.h"
#include "KyAnimation.h"
#include "KyAnimationControl.h"
#include "KyJsonContainer.h"
#include "KySkeleton.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {
constexpr int kModels = 16;
constexpr int kBones = 48;
constexpr int kFrames = 60;

void putAnimBenchVector(KyJsonContainer& out, std::initializer_list<float> values) {
    for (float v : values) out.append().putValue(v);
}

// A chain of bones 0.1 m apart whose frames bend every joint about X by a
// phase-shifted angle.
KyJsonContainer animBenchClipSource(int seed) {
    KyJsonContainer out;
    KyJsonContainer& skeleton = out["Skeleton"];
    skeleton.makeArray();
    for (int i = 0; i < kBones; ++i) {
        KyJsonContainer& bone = skeleton.append();
        bone["Name"].putValue("B" + std::to_string(i));
        if (i) bone["ParentIndex"].putValue(i - 1);
        putAnimBenchVector(bone["Transform"]["T"], {0.0f, 0.0f, 0.1f * float(i)});
    }
    out["FrameCount"].putValue(kFrames);
    KyJsonContainer& frames = out["Frames"];
    frames.makeArray();
    std::vector<float> blob(size_t(kBones) * 12);
    for (int f = 0; f < kFrames; ++f) {
        const float a = 0.02f * std::sin(float(f + seed) * 0.1f);
        for (int i = 0; i < kBones; ++i) {
            float* b = &blob[size_t(i) * 12];
            const float angle = a * float(i);
            b[0] = 0.0f;
            b[1] = -0.1f * float(i) * std::sin(angle);
            b[2] = 0.1f * float(i) * std::cos(angle);
            b[3] = 0.0f;
            b[4] = std::sin(angle / 2);
            b[5] = b[6] = 0.0f;
            b[7] = std::cos(angle / 2);
            b[8] = b[9] = b[10] = 1.0f;
            b[11] = 0.0f;
        }
        frames.append().putValue(blob.data(), int(blob.size() * sizeof(float)));
    }
    return out;
}

struct KyAnimBenchModel {
    explicit KyAnimBenchModel(int seed) {
        const KyJsonContainer source = animBenchClipSource(seed);
        skeleton = new KySkeleton();
        skeleton->loadSource(source["Skeleton"]);
        clip = new KyAnimation();
        clip->loadSource(source, false);
        control = new KyAnimationControl(clip);
        pose = new KyAnimatedSkeleton(skeleton);
        pose->addAnimationControl(control);
        instance.setModel(skeleton, nullptr, nullptr, nullptr);
    }
    ~KyAnimBenchModel() {
        instance.clear();
        pose->removeRef();
        control->removeRef();
        clip->removeRef();
        skeleton->removeRef();
    }
    KySkeleton* skeleton;
    KyAnimation* clip;
    KyAnimationControl* control;
    KyAnimatedSkeleton* pose;
    KyAnimatedModelInstance instance;
};

std::vector<std::unique_ptr<KyAnimBenchModel>>& animBenchModels() {
    static std::vector<std::unique_ptr<KyAnimBenchModel>> models = [] {
        std::vector<std::unique_ptr<KyAnimBenchModel>> m;
        for (int i = 0; i < kModels; ++i) m.push_back(std::make_unique<KyAnimBenchModel>(i * 7));
        return m;
    }();
    return models;
}
}  // namespace

// Baseline: each model's clip advanced and sampled into a local pose.
static void BM_AnimatedModelsSampleOnly(benchmark::State& state) {
    auto& models = animBenchModels();
    KyAnimationTransform sample[kBones];
    for (auto _ : state) {
        for (auto& m : models) {
            m->control->advance(1.0f / 60.0f);
            m->clip->sample(m->control->localTime, sample);
            benchmark::DoNotOptimize(sample);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kModels);
}
BENCHMARK(BM_AnimatedModelsSampleOnly);

// Advance, blend and pose with the skinning matrices, then swap.
static void BM_AnimatedModelsAdvanceBuildPose(benchmark::State& state) {
    auto& models = animBenchModels();
    for (auto _ : state) {
        for (auto& m : models) {
            m->pose->advance(1.0f / 60.0f);
            m->pose->build();
            m->instance.setPose(m->pose);
            m->instance.swapMatrixBuffers();
            benchmark::DoNotOptimize(m->instance.getSkinningMatrices(m->instance.drawIndex));
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kModels);
}
BENCHMARK(BM_AnimatedModelsAdvanceBuildPose);
