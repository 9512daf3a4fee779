// 256 animated props of 16 bones, each in the middle of a cross-fade
// between two main clips and with two additive layers: one frame of their
// "Anim" tick, against the baseline of advancing, building and posing the
// same skeletons directly. BM_AnimatedPropTickRatio times both in each
// iteration and reports "ratio" = tick / direct.
#include "Ky3dDrawAnimatedModelComponent.h"
#include "KyAnimatedPropEntity.h"
#include "KyAnimatedSkeleton.h"
#include "KyAnimation.h"
#include "KyAnimationAsset.h"
#include "KyAnimationControl.h"
#include "KyBinaryDataReader.h"
#include "KyBenchBoneChain.h"
#include "KyBinaryDataWriter.h"
#include "KyJsonContainer.h"
#include "KyParams.h"
#include "KyScriptComponent.h"
#include "KySkeleton.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {
constexpr int kProps = 256;
constexpr int kBones = 16;
constexpr int kFrames = 60;
constexpr float kStep = 1.0f / 60.0f;

KyJsonContainer propBenchClipSource(float amplitude) {
    return kyBenchBoneChainSource(kBones, kFrames, amplitude, 0);
}

// A loaded animation asset holding the clip, as the asset factory makes it.
KyAnimationAsset* propBenchAsset(float amplitude, bool additive) {
    KyAnimation clip;
    clip.addRef();  // lives on the stack
    clip.loadSource(propBenchClipSource(amplitude), additive);
    KyArray<uint8_t> bytes;
    KyBinaryDataWriter writer(&bytes);
    clip.save(writer);
    KyBinaryDataReader reader(bytes.data(), bytes.size());
    auto* asset = static_cast<KyAnimationAsset*>(KyAnimationAsset::create());
    asset->load(reader);
    return asset;
}

// Params carry assets by key: the four clips are keys 1 to 4.
KyAnimationAsset* g_assets[4] = {};

uint32_t propBenchAssetKey(const KyAsset* asset) {
    for (uint32_t i = 0; i < 4; ++i)
        if (g_assets[i] == asset) return i + 1;
    return 0;
}

KyAsset* propBenchFindAsset(uint32_t key) { return key >= 1 && key <= 4 ? g_assets[key - 1] : nullptr; }

struct KyPropBenchScene {
    KyPropBenchScene() {
        g_assets[0] = propBenchAsset(0.02f, false);
        g_assets[1] = propBenchAsset(0.03f, false);
        g_assets[2] = propBenchAsset(0.01f, true);
        g_assets[3] = propBenchAsset(0.015f, true);
        KyParams::resolvers().assetKey = &propBenchAssetKey;
        KyParams::resolvers().findAsset = &propBenchFindAsset;
        skeleton = new KySkeleton();
        skeleton->loadSource(propBenchClipSource(0.0f)["Skeleton"]);
        for (int i = 0; i < kProps; ++i) {
            props.push_back(std::make_unique<KyAnimatedPropEntity>());
            KyAnimatedPropEntity& prop = *props.back();
            Ky3dDrawAnimatedModelComponent* model = prop.getModel();
            model->modelInstance.setModel(skeleton, nullptr, nullptr, nullptr);
            model->animatedSkeleton = new KyAnimatedSkeleton(skeleton);
            play(prop, g_assets[0], 0.0f, 0.0f);
            // A fade long enough to last the whole run.
            play(prop, g_assets[1], 0.5f, 1.0e6f);
            layer(prop, 1, g_assets[2]);
            layer(prop, 2, g_assets[3]);

            direct.push_back(std::make_unique<Direct>(skeleton));
            Direct& d = *direct.back();
            for (KyAnimationAsset* a : g_assets) {
                auto* control = new KyAnimationControl(a->getAnimation());
                d.pose->addAnimationControl(control);
                control->removeRef();
            }
            d.pose->blendedControls[1]->weight = 0.5f;
        }
    }
    static void play(KyAnimatedPropEntity& prop, KyAsset* asset, float start, float blend) {
        KyParams p;
        p.addAsset(asset);
        p.addFloat(start);
        p.addFloat(blend);
        p.addFloat(1.0f);
        p.addBool(true);
        prop.getScript()->fire("PlayAnimation", p);
    }
    static void layer(KyAnimatedPropEntity& prop, uint32_t id, KyAsset* asset) {
        KyParams p;
        p.addUnsigned(id);
        p.addAsset(asset);
        p.addFloat(0.0f);
        p.addFloat(1.0f);
        p.addBool(true);
        prop.getScript()->fire("AddAdditiveAnimation", p);
    }

    // The same skeleton and four controls, driven without a prop.
    struct Direct {
        explicit Direct(KySkeleton* s) : pose(new KyAnimatedSkeleton(s)) { instance.setModel(s, nullptr, nullptr, nullptr); }
        ~Direct() {
            instance.clear();
            pose->removeRef();
        }
        KyAnimatedSkeleton* pose;
        KyAnimatedModelInstance instance;
    };

    void tickProps() {
        for (auto& p : props) p->tick(kStep);
    }
    void tickDirect() {
        for (auto& d : direct) {
            d->pose->advance(kStep);
            d->pose->build();
            d->instance.setPose(d->pose);
            d->instance.swapMatrixBuffers();
            benchmark::DoNotOptimize(d->instance.getSkinningMatrices(d->instance.drawIndex));
        }
    }

    KySkeleton* skeleton;
    std::vector<std::unique_ptr<KyAnimatedPropEntity>> props;
    std::vector<std::unique_ptr<Direct>> direct;
};

KyPropBenchScene& propBenchScene() {
    static KyPropBenchScene* scene = new KyPropBenchScene();  // lives to the end of the run
    return *scene;
}
}  // namespace

// Baseline: the skeletons advanced, built and posed directly.
static void BM_AnimatedPropSkeletonsDirect(benchmark::State& state) {
    KyPropBenchScene& scene = propBenchScene();
    for (auto _ : state) scene.tickDirect();
    state.SetItemsProcessed(int64_t(state.iterations()) * kProps);
}
BENCHMARK(BM_AnimatedPropSkeletonsDirect);

// The props' tick: cross-fade, additive fades, advance, build, pose.
static void BM_AnimatedPropTick(benchmark::State& state) {
    KyPropBenchScene& scene = propBenchScene();
    for (auto _ : state) scene.tickProps();
    state.SetItemsProcessed(int64_t(state.iterations()) * kProps);
}
BENCHMARK(BM_AnimatedPropTick);

static void BM_AnimatedPropTickRatio(benchmark::State& state) {
    KyPropBenchScene& scene = propBenchScene();
    using Clock = std::chrono::steady_clock;
    double props = 0.0, direct = 0.0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        scene.tickDirect();
        const auto t1 = Clock::now();
        scene.tickProps();
        const auto t2 = Clock::now();
        direct += std::chrono::duration<double>(t1 - t0).count();
        props += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["ratio"] = direct > 0.0 ? props / direct : 0.0;
}
BENCHMARK(BM_AnimatedPropTickRatio);
