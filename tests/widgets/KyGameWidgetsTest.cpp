// The game's text, image and progress widgets: where their boxes land on
// screen, the font size a scaled transform gives, the captions of missing
// ids, script alpha, flips, the glitch amount, rotation, and the loading
// bar's fill from "OnProgressUpdate".
#include "KyEventManager.h"
#include "KyFrameManagers.h"
#include "KyFontDrawParams.h"
#include "KyGameImageEntity.h"
#include "KyGameTextEntity.h"
#include "KyParams.h"
#include "KyParseJson.h"
#include "KyProgressBarEntity.h"
#include "KyScopedComponent.h"
#include "KyScriptComponent.h"
#include "KyStringDB.h"
#include "KyTransformComponent.h"
#include "KyUI.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
// The ASSERT leaves this helper alone, not the test that called it: a wrong property name is
// reported, then the test runs on with the old value.
void widgetSet(KyEntity& e, const char* name, const char* json) {
    KyProperty* p = e.findProperty(name);
    ASSERT_NE(p, nullptr) << name;
    p->setValue(parse(json), false);
}

// Boxes are set in authoring pixels of a 1620 x 1080 screen and read back as fractions of it, so X
// 162 comes back as 0.1. The managers are declared before the UI, so they are built first and
// destroyed last.
struct WidgetsTest : ::testing::Test {
    void SetUp() override { ui->setAuthoringSize(1620.0f, 1080.0f); }
    KyFrameManagers managers;
    KyScopedComponent<KyUI> ui{std::in_place};
};
}  // namespace

TEST_F(WidgetsTest, ScalingTheTextByTwoAndOneDoublesTheBoxWidthAndTheFontByOneAndAHalf) {
    KyGameTextEntity text;
    widgetSet(text, "Rect", R"({"X": 100, "Y": 50, "W": 300, "H": 60})");
    const KyRect plain = text.getScreenRect();
    KyFontDrawParams plainFont;
    text.getScaledFontParams(plainFont);
    text.getTransform()->setLocalScale(KyVector3(2.0f, 1.0f, 1.0f), true);
    const KyRect scaled = text.getScreenRect();
    KyFontDrawParams scaledFont;
    text.getScaledFontParams(scaledFont);
    EXPECT_FLOAT_EQ(scaled.width, plain.width * 2.0f);
    // The Y scale is 1, so the height must not move. With unequal scales, a font that followed the
    // wrong axis shows up below.
    EXPECT_FLOAT_EQ(scaled.height, plain.height);
    EXPECT_FLOAT_EQ(scaled.x, 200.0f / 1620.0f) << "the offset scales with the box";
    // 1.5 is the mean of the scales 2 and 1. A size that followed the width alone, or the product
    // of the two, would double instead.
    EXPECT_FLOAT_EQ(scaledFont.size, plainFont.size * 1.5f);
}

TEST_F(WidgetsTest, MissingIdsShowAnAtSignAndTheControlMethodPicksTheCaption) {
    // The string database holds no strings here, so an id that is looked up is missing and comes
    // back as "@" followed by the id.
    KyScopedComponent<KyStringDB> strings{std::in_place};
    KyGameTextEntity text;
    EXPECT_EQ(text.getText(), "@") << "an empty id";
    widgetSet(text, "String ID", "\"Menu_Nowhere\"");
    EXPECT_EQ(text.getText(), "@Menu_Nowhere");

    // With the keyboard active (the default) only the keyboard variant replaces the id.
    widgetSet(text, "Game Pad String ID", "\"Pad_Caption\"");
    EXPECT_EQ(text.getText(), "@Menu_Nowhere");
    // The hooks are static, so one assignment steers every text entity. From here the game pad id
    // takes the place of the plain one.
    KyGameTextEntity::hooks().controlMethod = [] { return KyGameTextEntity::kGamePad; };
    EXPECT_EQ(text.getText(), "@Pad_Caption");
    widgetSet(text, "Remote String ID", "\"Remote_Caption\"");
    // The remote id needs both conditions: the control method is the game pad and the pad is a
    // remote. Setting the property alone changed nothing that is checked here.
    KyGameTextEntity::hooks().padKind = [] { return KyGameTextEntity::kRemotePad; };
    EXPECT_EQ(text.getText(), "@Remote_Caption");
    // The pad kind still says remote at this point, so this also shows that the control method is
    // asked first.
    KyGameTextEntity::hooks().controlMethod = [] { return int32_t(3); };  // touch keeps the plain id
    EXPECT_EQ(text.getText(), "@Menu_Nowhere");
    // The hooks outlive the entity and the test. Left in place, they would change the captions in
    // whatever test runs next in this process.
    KyGameTextEntity::hooks().controlMethod = nullptr;
    KyGameTextEntity::hooks().padKind = nullptr;

    // With the hooks cleared the plain id counts again, and that is the one the script event
    // replaces. The pad and remote ids set above stay on the entity.
    KyParams id;
    id.addString("Other");
    text.getScript()->fire("SetStringID", id);
    EXPECT_EQ(text.getText(), "@Other");
    text.getScript()->fire("SetStringID");
    EXPECT_EQ(text.getText(), "@") << "no string clears the id";
}

TEST_F(WidgetsTest, SetAlphaWithoutAFloatMakesTheTextInvisible) {
    KyGameTextEntity text;
    // Alpha goes to 0.5 before each bad call, so the 0 read afterwards can come from that call
    // alone.
    KyParams half;
    half.addFloat(0.5f);
    text.getScript()->fire("SetAlpha", half);
    EXPECT_FLOAT_EQ(text.getAlpha(), 0.5f);
    KyParams notAFloat;
    // The value is not converted: an int 1 reads as the float 0, not as 1.
    notAFloat.addInt(1);
    text.getScript()->fire("SetAlpha", notAFloat);
    EXPECT_FLOAT_EQ(text.getAlpha(), 0.0f);
    text.getScript()->fire("SetAlpha", half);
    text.getScript()->fire("SetAlpha");
    EXPECT_FLOAT_EQ(text.getAlpha(), 0.0f);
}

TEST_F(WidgetsTest, FlipXSamplesTheSourceFromUOneToZero) {
    KyGameImageEntity image;
    KyGameImageBaseEntity::KyImageDraw d;
    image.getImageDraw(1.0f, d);
    EXPECT_FLOAT_EQ(d.source.x, 0.0f);
    EXPECT_FLOAT_EQ(d.source.width, 1.0f);
    widgetSet(image, "FlipX", "true");
    image.getImageDraw(1.0f, d);
    // The flip is written as a start of 1 and a width of -1, so code that uses the source box has
    // to accept a negative width.
    EXPECT_FLOAT_EQ(d.source.x, 1.0f);
    EXPECT_FLOAT_EQ(d.source.x + d.source.width, 0.0f);
    EXPECT_FLOAT_EQ(d.source.y, 0.0f);
    EXPECT_FLOAT_EQ(d.source.height, 1.0f) << "v is not flipped";
}

TEST_F(WidgetsTest, TheGlitchGrowsFromItsSettingAtFullAlphaToOneAsTheImageFades) {
    KyGameImageEntity image;
    widgetSet(image, "Glitch", "0.25");
    // The expected values follow 1 - alpha * (1 - setting). With the setting at 0.25, alpha 0.5
    // gives 1 - 0.5 * 0.75 = 0.625, and alpha 0 gives 1 whatever the setting is.
    const struct {
        float alpha, glitch;
    } cases[] = {{1.0f, 0.25f}, {0.5f, 0.625f}, {0.0f, 1.0f}};
    for (const auto& c : cases) {
        KyGameImageBaseEntity::KyImageDraw d;
        image.getImageDraw(c.alpha, d);
        EXPECT_FLOAT_EQ(d.glitch, c.glitch) << c.alpha;
    }
    KyGameImageEntity plain;
    EXPECT_FLOAT_EQ(plain.glitchAt(1.0f), 0.0f) << "the default draws plainly when opaque";
}

TEST_F(WidgetsTest, TheAlphaByteRoundsAndZeroDrawsNothing) {
    KyGameImageEntity image;
    widgetSet(image, "Color", R"({"R": 10, "G": 20, "B": 30, "A": 255})");
    KyGameImageBaseEntity::KyImageDraw d;
    image.getImageDraw(0.5f, d);
    // 0.5 * 255 = 127.5 rounds up to 128; cutting off the fraction would give 127. Below, 0.001 *
    // 255 = 0.255 rounds to 0.
    EXPECT_EQ(d.color.a, 128);
    image.getImageDraw(0.001f, d);
    EXPECT_EQ(d.color.a, 0);
    // The other way to reach 0: the colour's own alpha is 0 while the widget is fully opaque, as
    // the two are multiplied.
    widgetSet(image, "Color", R"({"R": 10, "G": 20, "B": 30, "A": 0})");
    image.getImageDraw(1.0f, d);
    EXPECT_EQ(d.color.a, 0);
}

TEST_F(WidgetsTest, ARightAngleTurnsA200By100BoxInto100By200AboutItsCentre) {
    KyGameImageEntity image;
    widgetSet(image, "Rect", R"({"X": 500, "Y": 300, "W": 200, "H": 100})");
    widgetSet(image, "Rotation", "90");
    KyGameImageBaseEntity::KyImageDraw d;
    image.getImageDraw(1.0f, d);
    // The rotation works on screen fractions, whose units differ across and down. Sizes can only
    // be compared after going back to pixels, where the box is 200 x 100.
    auto pixel = [&](float x, float y) {
        const KyVector3 p = d.rotation.transformPoint(KyVector3(x, y, 0.0f));
        return KyVector2(p.x * 1620.0f, p.y * 1080.0f);
    };
    const KyRect& r = d.rect;
    const KyVector2 corners[] = {pixel(r.x, r.y), pixel(r.x + r.width, r.y), pixel(r.x, r.y + r.height),
                                 pixel(r.x + r.width, r.y + r.height)};
    // The box round the four turned corners is measured, so it does not matter which corner ends
    // up where. The start values lie far outside the screen and the first corner replaces them.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const KyVector2& c : corners) {
        minX = std::fmin(minX, c.x), maxX = std::fmax(maxX, c.x);
        minY = std::fmin(minY, c.y), maxY = std::fmax(maxY, c.y);
    }
    EXPECT_NEAR(maxX - minX, 100.0f, 1e-2f);
    EXPECT_NEAR(maxY - minY, 200.0f, 1e-2f);
    // The centre is 500 + 200 / 2 = 600 and 300 + 100 / 2 = 350. A turn about the box's corner
    // would pass the two size checks but fail here.
    EXPECT_NEAR((minX + maxX) / 2, 600.0f, 1e-2f);
    EXPECT_NEAR((minY + maxY) / 2, 350.0f, 1e-2f);
}

TEST_F(WidgetsTest, TheLoadingBarFillsTheFractionOfItsBoxFromTheLeft) {
    KyProgressBarEntity bar;
    widgetSet(bar, "Rect", R"({"X": 162, "Y": 540, "W": 810, "H": 54})");
    EXPECT_FLOAT_EQ(bar.getBarRect(bar.getProgress()).width, 0.0f) << "before any update";
    // A progress of 1 gives the whole box as fractions: 162 / 1620 = 0.1, 810 / 1620 = 0.5 and 54
    // / 1080 = 0.05.
    const KyRect full = bar.getBarRect(1.0f);
    EXPECT_FLOAT_EQ(full.x, 0.1f);
    EXPECT_FLOAT_EQ(full.width, 0.5f);
    EXPECT_FLOAT_EQ(full.height, 0.05f);

    KyParams quarter;
    quarter.addFloat(0.25f);
    // The bar hears the broadcast without postLoad or any other set-up call in this test.
    KyEventManager::instance()->broadcast("OnProgressUpdate", quarter);
    EXPECT_FLOAT_EQ(bar.getProgress(), 0.25f);
    const KyRect q = bar.getBarRect(bar.getProgress());
    EXPECT_FLOAT_EQ(q.x, full.x) << "it grows from its left edge";
    EXPECT_FLOAT_EQ(q.width, full.width / 4);

    KyParams over;
    over.addFloat(1.5f);
    KyEventManager::instance()->broadcast("OnProgressUpdate", over);
    EXPECT_GT(bar.getBarRect(bar.getProgress()).width, full.width) << "no clamping";

    KyParams whole;
    whole.addInt(1);
    KyEventManager::instance()->broadcast("OnProgressUpdate", whole);
    EXPECT_FLOAT_EQ(bar.getProgress(), 0.0f) << "an int reads 0";
    // The progress goes back to 0.25 first, so the 0 that follows comes from the empty broadcast
    // and is not left over from the int.
    KyEventManager::instance()->broadcast("OnProgressUpdate", quarter);
    KyEventManager::instance()->broadcast("OnProgressUpdate", KyParams());
    EXPECT_FLOAT_EQ(bar.getProgress(), 0.0f) << "no value reads 0";
}
