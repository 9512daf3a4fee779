// The track vote on the OpenGL device, read back: a slot's icon draws in
// its own colours while voting is open and in grey once it has closed.
#include "KyGameGfxUtilTestContent.h"

#include "KyGameUtil.h"
#include "KyGlTestVideo.h"
#include "KyNetGameVoteEntity.h"
#include "KyParams.h"
#include "KyParseJson.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <vector>

namespace {

// The same 16:9 shape as the 1280 by 720 layout, at a twentieth of its size, so a full-screen rect
// fills the target.
constexpr int kVoteGlWidth = 64, kVoteGlHeight = 36;
const KyColor kVoteGlIcon(220, 40, 40, 255);

class KyNetGameVoteGlTest : public KyGlTestFixture {
protected:
    void SetUp() override {
        openDevice("vote", kVoteGlWidth, kVoteGlHeight);
        // A skip raised inside openDevice returns only from that helper, so SetUp has to stop
        // itself before using the device.
        if (IsSkipped()) return;
        root = std::make_unique<KyGameGfxTestRoot>();
        // One track icon, plain red, listed beside the lines textures.
        const std::string icons = root->path + "Data/Textures/UI/SelectionIcons";
        std::filesystem::create_directories(icons);
        kyGameGfxWriteTga(icons + "/Track_A.tga", 16, 16, [](int, int) { return kVoteGlIcon; });
        std::ofstream(root->path + "Data/AssetLists/Textures.json")
            << R"({"UI/Video_Lines": {"File": "Data/Textures/UI/Video_Lines.tga"},
                  "UI/Video_LinesAR": {"File": "Data/Textures/UI/Video_LinesAR.tga"},
                  "UI/SelectionIcons/Track_A": {"File": "Data/Textures/UI/SelectionIcons/Track_A.tga"}})";
        // Built after the icon and the asset list are written under the root path; the temporary
        // stream has closed the list by then.
        services = std::make_unique<KyGameGfxTestServices>(root->path);
        ASSERT_TRUE(services->ok);
        ASSERT_TRUE(services->initOk);
        util.create();
        util->setDatabase("ConstantDB", parse(R"({"Game": {"NetGameTrackVoteChoices": 3}})"));
        util->setSheet("Tracks", parse(R"([["Track", "Net Game"], ["A", 1]])"));
        // One entry gives one column, although the constant allows three.
        util->getTrackVotes() = {0};
    }
    void TearDown() override {
        // Runs after a skipped SetUp too, where these resets find nothing to free. The device
        // closes last, after what was built on it.
        util.reset();
        services.reset();
        root.reset();
        closeDevice();
    }
    // The widget's frame over black; the colour in the middle of its icon.
    KyColor drawMiddle(KyNetGameVoteEntity& widget) {
        // Comes before the clear, so it can only queue its work; submitFrame and flush put it on
        // the screen.
        widget.draw(1.0f);
        beginClearedScene(KyColor(0, 0, 0, 255));
        services->sort->submitFrame();
        services->sort->flush();
        std::vector<uint8_t> pixels(size_t(kVoteGlWidth) * kVoteGlHeight * 4);
        EXPECT_TRUE(gfx->readBackBuffer(pixels.data(), pixels.size()));
        // Row 18, column 32 of four-byte pixels: (18 * 64 + 32) * 4 = 4736.
        const uint8_t* p = &pixels[(size_t(kVoteGlHeight / 2) * kVoteGlWidth + kVoteGlWidth / 2) * 4];
        return KyColor(p[0], p[1], p[2], 255);
    }

    std::unique_ptr<KyGameGfxTestRoot> root;
    std::unique_ptr<KyGameGfxTestServices> services;
    KyScopedComponent<KyGameUtil> util;
};

}  // namespace

TEST_F(KyNetGameVoteGlTest, AClosedVoteDrawsItsIconsGrey) {
    if (IsSkipped()) return;
    KyNetGameVoteEntity widget;
    // The icon over the whole screen (the UI's construction size).
    widget.findProperty("Image Rect")->setValue(parse(R"({"X": 0, "Y": 0, "W": 1280, "H": 720})"), false);
    widget.loadChoiceTextures();
    ASSERT_EQ(widget.getChoiceTextures().size(), 1u) << "one track offered";
    ASSERT_NE(widget.getChoiceTextures()[0], nullptr);

    const KyColor open = drawMiddle(widget);
    EXPECT_NEAR(open.r, kVoteGlIcon.r, 3);
    EXPECT_NEAR(open.g, kVoteGlIcon.g, 3);
    EXPECT_NEAR(open.b, kVoteGlIcon.b, 3);

    // Sent to the widget's own event map, since this test never calls onPostLoad.
    widget.getEventMap().dispatch("OnNetGameVotingClosed", KyParams());
    const KyColor closed = drawMiddle(widget);
    // For 220, 40, 40 the sum is 65.78 + 23.48 + 4.56 = 93.82, rounded to 94, far from each of the
    // icon's own channels.
    const int grey = int(0.299f * kVoteGlIcon.r + 0.587f * kVoteGlIcon.g + 0.114f * kVoteGlIcon.b + 0.5f);
    EXPECT_NEAR(closed.r, grey, 3);
    EXPECT_NEAR(closed.g, grey, 3);
    EXPECT_NEAR(closed.b, grey, 3);
    // Must come before TearDown, which destroys the services and closes the device.
    widget.releaseChoiceTextures();
}
