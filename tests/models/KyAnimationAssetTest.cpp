/*
 * Checks animation clips from their JSON source through bake and load to playback on a skeleton.
 * The fixture builds a small game folder in a temporary directory, and the asset factory finds
 * clips there through a chain of list files. One test plays a good clip for three seconds,
 * watching the pose and the loop events. The other reads the additive flag from the list and shows
 * that a control whose clip cannot be loaded stays inert. Files must be in place before the
 * factory starts, and the file component must outlive it.
 */
#include "KyAnimatedSkeleton.h"
#include "KyAnimation.h"
#include "KyAnimationAsset.h"
#include "KyAnimationControl.h"
#include "KyAnimationEventIF.h"
#include "KyAnimationFixtures.h"
#include "KyAssetFactory.h"
#include "KyPosixFile.h"
#include "KyScopedComponent.h"
#include "KySkeleton.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

namespace {
void registerAnimation() {
    KyAssetFactory::instance()->registerType("KyAnimationAsset", &KyAnimationAsset::create, &KyAnimationAsset::schema,
                                             &KyAnimationAsset::bake, KyAnimationAsset::kVersion, true);
}

// Attached to a control by plain pointer, so it has to stay alive for as long as the control is
// advanced.
struct LoopCounter final : KyAnimationEventIF {
    void onAnimationEvent(uint32_t name, const KyJsonContainer&) override {
        if (name == kAnimLoop) ++loops;
        if (name == kAnimDone) ++done;
    }
    int loops = 0, done = 0;
};

class KyAnimationAssetTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/kyanimassetXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        // The closing slash is needed because relative paths are appended to the root as they are.
        m_root = std::string(pattern) + "/";
        m_file.create();
        m_file->init(m_root, "");
        write("GameInfo.json", R"js({"Package": {"Assets": "Data/AssetLists/Assets.json"}})js");
        write("Data/AssetLists/Assets.json", R"js({"KyAnimationAsset": "Data/AssetLists/Animations.json"})js");
        // Two entries load and two are meant to fail: Missing names a file that is never written,
        // and NotAClip names valid JSON without a clip in it.
        write("Data/AssetLists/Animations.json", R"js({
          "TwoBoneWave": {"File": "Data/Models/TwoBoneWave.json"},
          "Fixture": {"File": "Data/Models/TwoBoneTwoFrames.json", "Additive": true},
          "Missing": {"File": "Data/Models/Nothing.json"},
          "NotAClip": {"File": "Data/Models/NotAClip.json"}
        })js");
        copy(std::string(KY_SOURCE_DIR) + "/data/Data/Models/TwoBoneWave.json", "Data/Models/TwoBoneWave.json");
        copy(std::string(KY_TEST_DATA_DIR) + "/models/TwoBoneTwoFrames.json", "Data/Models/TwoBoneTwoFrames.json");
        write("Data/Models/NotAClip.json", R"js({"Other": {}})js");
        m_factory.create();
        ASSERT_TRUE(m_factory->init(&registerAnimation, "Full"));
    }
    void TearDown() override {
        // Taken down in reverse order of creation, with the folder removed only once nothing can
        // read from it.
        m_factory.reset();
        m_file.reset();
        std::filesystem::remove_all(m_root);
    }
    void write(const std::string& path, const std::string& text) {
        // Opening an output stream does not create folders, so the parents are made first.
        std::filesystem::create_directories(std::filesystem::path(m_root + path).parent_path());
        std::ofstream(m_root + path, std::ios::binary) << text;
    }
    void copy(const std::string& from, const std::string& to) {
        std::filesystem::create_directories(std::filesystem::path(m_root + to).parent_path());
        std::filesystem::copy_file(from, m_root + to);
    }

    std::string m_root;
    KyScopedComponent<KyPosixFile> m_file;
    KyScopedComponent<KyAssetFactory> m_factory;
};
}  // namespace

TEST_F(KyAnimationAssetTest, SampleClipBakesLoadsAndLoops) {
    KyAnimationControl* control = new KyAnimationControl("TwoBoneWave");
    ASSERT_NE(control->animation, nullptr);
    const KyAnimation* clip = control->animation;
    EXPECT_EQ(clip->getBoneCount(), 2);
    EXPECT_FALSE(clip->isAdditive());
    const float length = clip->getLength();

    KySkeleton* skeleton = new KySkeleton();
    ASSERT_TRUE(skeleton->loadSource(kyanim::skeletonSource(kyanim::twoBones())));
    KyAnimatedSkeleton* animated = new KyAnimatedSkeleton(skeleton);
    animated->addAnimationControl(control);
    LoopCounter counter;
    control->eventListener = &counter;

    // Three seconds at 60 steps a second.
    float minX = 1e9f, maxX = -1e9f;
    for (int step = 0; step < 180; ++step) {
        animated->advance(1.0f / 60.0f);
        animated->build();
        minX = std::fmin(minX, animated->localPose[0].translation.x);
        maxX = std::fmax(maxX, animated->localPose[0].translation.x);
        // Only the root sways; the second bone keeps its local offset of 1 along z at every step.
        EXPECT_NEAR(animated->localPose[1].translation.z, 1.0f, 1e-3f);
    }
    // 180 steps of 1/60 s make three seconds, and each full clip length within them must report
    // one loop. A clip of 2 s, for example, would give int(1.5) = 1.
    EXPECT_EQ(counter.loops, int(3.0f / length));
    EXPECT_LT(minX, -0.4f);
    EXPECT_GT(maxX, 0.4f);
    EXPECT_FALSE(animated->bounds.isEmpty());

    // These drop the references the test got from new. The counter is still in scope, so the
    // control never outlives its listener.
    control->removeRef();
    animated->removeRef();
    skeleton->removeRef();
}

TEST_F(KyAnimationAssetTest, AdditiveFlagAndFailedBakes) {
    KyAnimationAsset* fixture = m_factory->createAsset<KyAnimationAsset>("Fixture");
    ASSERT_NE(fixture, nullptr);
    ASSERT_NE(fixture->getAnimation(), nullptr);
    EXPECT_TRUE(fixture->getAnimation()->isAdditive());
    EXPECT_EQ(fixture->getAnimation()->getFrameCount(), 2);
    m_factory->releaseAsset(fixture);

    // Three ways to fail: a listed file that does not exist, a file without a clip, and a name
    // that is in no list. Each must leave a control that can still be advanced, with its time
    // staying at 0.
    for (const char* name : {"Missing", "NotAClip", "NotListed"}) {
        KyAnimationControl* control = new KyAnimationControl(name);
        EXPECT_EQ(control->animation, nullptr) << name;
        control->advance(0.5f);
        EXPECT_EQ(control->localTime, 0.0f) << name;
        control->removeRef();
    }
}
