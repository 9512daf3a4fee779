// Frames of the composer at each graphics level of the game's settings
// (data/Data/DBs/ConfigDB.json), read back from the OpenGL device: leaving
// out the passes nothing reads keeps the picture, the anti-alias pass
// (texels fetched, not filtered) blends edges as the linear sampler did, and
// an anti-alias followed by a colour grade, run as one pass, gives what the
// two passes in a row give.
#include "KyComposerTestContent.h"

#include "KyGlTestVideo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kLevelsWidth = 160;
constexpr int kLevelsHeight = 90;

std::string levelsGameSettings() {
    std::ifstream in(KY_SOURCE_DIR "/data/Data/DBs/ConfigDB.json");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

using LevelsFrame = std::vector<uint8_t>;

int largestDifference(const LevelsFrame& a, const LevelsFrame& b) {
    int largest = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (i % 4 != 3) largest = std::max(largest, std::abs(int(a[i]) - int(b[i])));
    return largest;
}

class KyComposerLevelsGlTest : public KyGlTestFixture {
protected:
    void SetUp() override {
        openDevice("levels", kLevelsWidth, kLevelsHeight);
        if (IsSkipped()) return;
        settings = levelsGameSettings();
        ASSERT_FALSE(settings.empty());
        services = std::make_unique<KyComposerTestServices>(root.path, settings.c_str());
        ASSERT_TRUE(services->ok);
        services->viewports->setViewportCount(1);
        KyCamera camera = services->viewports->getViewport(0).camera;
        camera.getGfxSettings().clearColor = KyColor(30, 60, 110, 255);
        services->viewports->setCamera(0, camera);
    }
    void TearDown() override {
        services.reset();
        closeDevice();
    }
    // The second of two frames (the first builds the targets).
    LevelsFrame frame() {
        services->frame();
        services->frame();
        LevelsFrame pixels(size_t(kLevelsWidth) * kLevelsHeight * 4);
        EXPECT_TRUE(gfx->readBackBuffer(pixels.data(), pixels.size()));
        return pixels;
    }
    void setLevel(const char* preset) {
        services->config->setDevice(preset);
        services->config->notifyChanges();
    }

    KyComposerTestRoot root;
    std::string settings;
    std::unique_ptr<KyComposerTestServices> services;
};

TEST_F(KyComposerLevelsGlTest, EachLevelKeepsItsPictureWithoutThePassesNothingReads) {
    if (IsSkipped()) return;
    // A square over half the frame at an angle, so that the anti-alias pass
    // has edges to blend.
    services->drawable.half = 0.45f;
    for (const char* preset : {"Desktop Low", "Desktop Medium", "Desktop High", "Desktop Ultra"}) {
        setLevel(preset);
        services->composer->skipUnreadPasses = false;
        const LevelsFrame every = frame();
        services->composer->skipUnreadPasses = true;
        const LevelsFrame read = frame();
        EXPECT_LE(largestDifference(every, read), 2) << preset;
        // The picture is the scene, not a cleared or empty frame.
        const uint8_t* centre = &read[(size_t(kLevelsHeight / 2) * kLevelsWidth + kLevelsWidth / 2) * 4];
        EXPECT_NEAR(centre[0], services->drawable.color.r, 3) << preset;
        EXPECT_NEAR(centre[2], services->drawable.color.b, 3) << preset;
    }
}

// The anti-alias filter as the shader states it, on an RGBA frame.
LevelsFrame antiAliased(const LevelsFrame& in) {
    LevelsFrame out(in.size());
    auto at = [&](int x, int y, int c) {
        x = std::clamp(x, 0, kLevelsWidth - 1);
        y = std::clamp(y, 0, kLevelsHeight - 1);
        return float(in[(size_t(y) * kLevelsWidth + x) * 4 + c]) / 255.0f;
    };
    auto luma = [&](int x, int y) { return 0.299f * at(x, y, 0) + 0.587f * at(x, y, 1) + 0.114f * at(x, y, 2); };
    for (int y = 0; y < kLevelsHeight; ++y)
        for (int x = 0; x < kLevelsWidth; ++x) {
            const float l = luma(x, y);
            const float edge = std::max(std::max(std::abs(luma(x, y - 1) - l), std::abs(luma(x, y + 1) - l)),
                                        std::max(std::abs(luma(x + 1, y) - l), std::abs(luma(x - 1, y) - l)));
            const float t = std::clamp((edge - 0.05f) / 0.2f, 0.0f, 1.0f);
            const float k = t * t * (3.0f - 2.0f * t) * 0.5f;
            for (int c = 0; c < 4; ++c) {
                const float around = (at(x, y - 1, c) + at(x, y + 1, c) + at(x + 1, y, c) + at(x - 1, y, c)) * 0.25f;
                const float v = at(x, y, c) * (1.0f - k) + around * k;
                out[(size_t(y) * kLevelsWidth + x) * 4 + c] = uint8_t(std::lround(v * 255.0f));
            }
        }
    return out;
}

TEST_F(KyComposerLevelsGlTest, AntiAliasBlendsOnlyTheEdgesWithTheirFourNeighbours) {
    if (IsSkipped()) return;
    setLevel("Desktop Low");
    services->config->setBool("Effects/AntiAlias", false);
    services->config->notifyChanges();
    const LevelsFrame plain = frame();
    services->config->setBool("Effects/AntiAlias", true);
    services->config->notifyChanges();
    const LevelsFrame smoothed = frame();
    EXPECT_GT(largestDifference(plain, smoothed), 20) << "the square's edges blend";
    const LevelsFrame expected = antiAliased(plain);
    EXPECT_LE(largestDifference(expected, smoothed), 2);
    // A flat area keeps its pixel exactly.
    EXPECT_EQ(plain[0], smoothed[0]);
    EXPECT_EQ(plain[1], smoothed[1]);
    EXPECT_EQ(plain[2], smoothed[2]);
}

// The colour grade as the shader states it, on an RGBA frame (alpha kept).
struct LevelsGrade {
    KyColor contrast, tint;
    float gammaMin, gammaMax, gammaCurve;
};
LevelsFrame graded(const LevelsFrame& in, const LevelsGrade& g) {
    LevelsFrame out(in);
    const uint8_t contrast[3] = {g.contrast.r, g.contrast.g, g.contrast.b};
    const uint8_t tint[3] = {g.tint.r, g.tint.g, g.tint.b};
    const float range = g.gammaMax - g.gammaMin;
    for (size_t i = 0; i < in.size(); i += 4)
        for (int c = 0; c < 3; ++c) {
            const float k = float(contrast[c]) / 255.0f;
            float v = std::clamp((float(in[i + c]) / 255.0f - 0.5f * k) / std::max(1.0f - k, 0.001f), 0.0f, 1.0f);
            v = std::pow(std::clamp((v - g.gammaMin) / range, 0.0f, 1.0f), g.gammaCurve);
            out[i + c] = uint8_t(std::lround(v * float(tint[c])));
        }
    return out;
}

TEST_F(KyComposerLevelsGlTest, AntiAliasAndGradeInOnePassGiveTheTwoPassesPicture) {
    if (IsSkipped()) return;
    setLevel("Desktop Low");
    const struct {
        const char* name;
        LevelsGrade grade;
    } cases[] = {
        {"tint alone", {KyColor(0, 0, 0, 255), KyColor(255, 160, 90, 255), 0.0f, 1.0f, 1.0f}},
        {"contrast and gamma", {KyColor(40, 20, 0, 255), KyColor(230, 255, 200, 255), 0.1f, 0.9f, 1.6f}},
    };
    const KyCamera neutral = services->viewports->getViewport(0).camera;
    for (const auto& c : cases) {
        services->viewports->setCamera(0, neutral);
        services->config->setBool("Effects/AntiAlias", false);
        services->config->notifyChanges();
        const LevelsFrame plain = frame();
        KyCamera camera = neutral;
        KyGfxSettings& s = camera.getGfxSettings();
        s.contrast = c.grade.contrast;
        s.tint = c.grade.tint;
        s.gammaMin = c.grade.gammaMin;
        s.gammaMax = c.grade.gammaMax;
        s.gammaCurve = c.grade.gammaCurve;
        services->viewports->setCamera(0, camera);
        services->config->setBool("Effects/AntiAlias", true);
        services->config->notifyChanges();
        const LevelsFrame both = frame();
        // The two passes kept the blend in an 8-bit target between them;
        // one pass grades it unrounded: a level apart at most, plus rounding.
        const LevelsFrame expected = graded(antiAliased(plain), c.grade);
        EXPECT_LE(largestDifference(expected, both), 2) << c.name;
        // Both steps ran: the grade alone differs at the square's edges.
        EXPECT_GT(largestDifference(graded(plain, c.grade), both), 10) << c.name;
    }
}

}  // namespace
