// The expansion package on this platform: ready at once without packages;
// otherwise five seconds of progress, then the package opens or its
// failure is reported.
#include "KyScopedComponent.h"
#include "KyStubExpansionFileManager.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
struct ExpansionListener : KyExpansionFileManager::KyListener {
    std::vector<float> progress;
    int ready = 0, failed = 0;
    void onReady() override { ++ready; }
    void onFailed() override { ++failed; }
    void onProgress(float fraction) override { progress.push_back(fraction); }
};
}  // namespace

TEST(StubExpansionFile, ProgressRisesToOneOverFiveSecondsThenAPackageThatDoesNotOpenFails) {
    KyScopedComponent<KyStubExpansionFileManager> expansion(std::in_place);
    EXPECT_TRUE(expansion->isExpansionReady()) << "no asset packages: nothing to provide";
    ExpansionListener listener;
    expansion->start(&listener);
    ASSERT_EQ(listener.progress.size(), 1u);
    EXPECT_EQ(listener.progress[0], 0.0f);
    for (const float step : {1.0f, 1.5f, 2.0f}) expansion->tick(step);
    ASSERT_EQ(listener.progress.size(), 4u);
    EXPECT_FLOAT_EQ(listener.progress[1], 0.2f);
    EXPECT_FLOAT_EQ(listener.progress[2], 0.5f);
    EXPECT_FLOAT_EQ(listener.progress[3], 0.9f);
    EXPECT_EQ(listener.failed, 0);
    // A long frame pushes the time past five seconds: the progress stays at 1.
    expansion->tick(4.0f);
    ASSERT_EQ(listener.progress.size(), 5u);
    EXPECT_FLOAT_EQ(listener.progress[4], 1.0f);
    // No package opens here: "ExpansionFail_Corrupt", and with no box to
    // show the failure is reported at once.
    EXPECT_EQ(expansion->getFailureText(), "ExpansionFail_Corrupt");
    EXPECT_EQ(listener.failed, 1);
    EXPECT_EQ(listener.ready, 0);
    EXPECT_EQ(expansion->getListener(), nullptr);
    // A finish given its own result shows that one.
    ExpansionListener second;
    expansion->start(&second);
    expansion->finish("ExpansionFail_Network");
    EXPECT_EQ(expansion->getFailureText(), "ExpansionFail_Network");
    EXPECT_EQ(second.failed, 1);
}
