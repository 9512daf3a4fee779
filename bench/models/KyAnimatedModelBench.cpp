// Sixteen animated models of 48 bones, each playing its own clip: one frame
// of advancing, blending (build) and posing them into bone and skinning
// matrices, against the baseline of advancing and sampling their clips
// alone. The ratio of the two is the cost of the blend and the pose.
#include "KyAnimatedModelInstance.h"
#include "KyAnimatedSkeleton.h"
#include "KyBenchBoneChain.h"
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

KyJsonContainer animBenchClipSource(int seed) { return kyBenchBoneChainSource(kBones, kFrames, 0.02f, seed); }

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
