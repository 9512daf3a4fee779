// Pages of "PageLayoutDB" and the scrolling text on the recording device:
// how far a page scrolls and when it ends, on the real frame step; what a
// drag and a fling do; which elements are drawn and how a picture is cut
// to the rectangle; the texts' alignment per language; and the ticker's end
// on its own measured height.
#include "KyFontDraw.h"
#include "KyFontDrawObserver.h"
#include "KyFrameManagers.h"
#include "KyHash.h"
#include "KyNullGfx.h"
#include "KyParams.h"
#include "KyParseJson.h"
#include "KyScriptComponent.h"
#include "KyScriptInputPlug.h"
#include "KyUIDrawParams.h"
#include "KyUIPageLayoutEntity.h"
#include "KyUIPageLayoutImageElement.h"
#include "KyUIPageLayoutTextElement.h"
#include "KyUIScreenTestContent.h"
#include "KyUIScrollingTextEntity.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
constexpr float kPageStep = 0.05f;

const char* const kPageTestDB = R"({
  "Tall": {"Elements": [{"Type": "Space", "Amount": 300}]},
  "Pictures": {"Elements": [
    {"Type": "Space", "Amount": 50},
    {"Type": "Image", "Texture": "UI/Panel"},
    {"Type": "Image", "Texture": "NoSuchTexture"},
    {"Type": "Rule", "Amount": 500},
    {"Type": "Space", "Amount": 40},
    {"Type": "Image", "Texture": "UI/Panel", "Align": "Right"},
    {"Type": "Space", "Amount": 1000},
    {"Type": "Image", "Texture": "UI/Panel", "Align": "Center"}]},
  "Texts": {"Elements": [{"Type": "Text", "Font": "Default", "StringID": "Loading", "Align": "RightEaLeft"}]},
  "TextRows": {"Elements": [
    {"Type": "Text", "Font": "Default", "StringID": "Loading"}, {"Type": "Space", "Amount": 60},
    {"Type": "Text", "Font": "Default", "StringID": "Loading"}, {"Type": "Space", "Amount": 60},
    {"Type": "Text", "Font": "Default", "StringID": "Loading"}, {"Type": "Space", "Amount": 60},
    {"Type": "Text", "Font": "Default", "StringID": "Loading"}, {"Type": "Space", "Amount": -30},
    {"Type": "Text", "Font": "Default", "StringID": "Loading"}, {"Type": "Space", "Amount": 60},
    {"Type": "Text", "Font": "Default", "StringID": "Loading"}, {"Type": "Space", "Amount": 60}]},
  "NoElements": {"Pages": []},
  "PulledUp": {"Elements": [{"Type": "Space", "Amount": 30}, {"Type": "Space", "Amount": -80}]},
  "Huge": {"Elements": [{"Type": "Space", "Amount": 1e38}, {"Type": "Space", "Amount": 1e38}]}
})";

void pageSet(KyEntity& e, const char* name, const char* json) {
    KyProperty* p = e.findProperty(name);
    ASSERT_NE(p, nullptr) << name;
    p->setValue(parse(json), false);
}

// Counts the firings of an output plug through an input plug of its own.
struct PagePlugCounter : KyEntity {
    PagePlugCounter(KyScriptComponent* script, const char* output) : KyEntity(0) {
        KyScriptComponent* mine = addComponent(new KyScriptComponent(this, 100, true));
        KyScriptInputPlug* in = mine->addInputPlug("Count", KyParamDecl(), [this](const KyParams&) {
            ++count;
            return KyRetVal::none();
        });
        script->getPlug(output)->connect(in);
    }
    int count = 0;
};
}  // namespace

class UIPageLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        managers.tm->setFixedStep(kPageStep);
        gfx.create();
        ASSERT_TRUE(gfx->init(nullptr));
        content.extraDBs["PageLayoutDB"] = kPageTestDB;
        ASSERT_TRUE(content.open());
    }
    void TearDown() override {
        content.close();
        gfx.reset();
    }
    // A page on `layout` of the given height, loaded and started.
    void makePage(KyUIPageLayoutEntity& page, const char* layout, const char* height = "100") {
        pageSet(page, "Page Layout", (std::string("\"") + layout + "\"").c_str());
        pageSet(page, "Height", height);
        page.onLoadFinished();
        page.postLoad();
    }
    // One frame: the tick manager measures its (fixed) real step, then the
    // entity's tick runs with a game step that pause would have zeroed.
    void tick(KyEntity& e, float eventStep = 0.0f) {
        managers.tm->tick();
        KyParams p;
        p.addFloat(eventStep);
        e.handleEvent(hashFnv32("OnUITick"), p);
    }
    void touch(KyEntity& e, int32_t index, int32_t action, float x, float y) {
        KyParams p;
        p.addInt(index);
        p.addInt(action);
        p.addVector2(KyVector2(x, y));
        e.handleEvent(hashFnv32("OnUITouch"), p);
    }
    int drawnCount() {
        gfx->clearRecording();
        gfx->beginScene(nullptr);
        content.sort->submitFrame();
        content.sort->flush();
        return int(gfx->getDraws().size());
    }

    KyFrameManagers managers;
    KyScopedComponent<KyNullGfx> gfx;
    KyUIScreenTestContent content;
};

TEST_F(UIPageLayoutTest, ThreeHundredPixelsInAHundredPixelPageEndOnceAboutTwentySecondsAfterStartScroll) {
    KyUIPageLayoutEntity page;
    makePage(page, "Tall");
    EXPECT_NEAR(page.getContentHeight() * 1080.0f, 300.0f, 1e-3f);
    EXPECT_NEAR(page.getMaxScroll(), 400.0f, 1e-3f);
    PagePlugCounter ended(page.getScript(), "OnReachedEnd");
    for (int i = 0; i < 20; ++i) tick(page);
    EXPECT_EQ(page.getDisplayedPosition(), 0.0f) << "nothing moves before StartScroll";
    page.getScript()->fire("StartScroll");
    int frames = 0;
    while (!page.hasReachedEnd() && frames < 2000) {
        tick(page);
        ++frames;
    }
    const float seconds = float(frames) * kPageStep;
    EXPECT_GT(seconds, 20.0f);
    EXPECT_LT(seconds, 20.0f + 0.5f) << "the lag of 0.1 s adds only a little";
    EXPECT_EQ(ended.count, 1);
    const float stoppedAt = page.getDisplayedPosition();
    for (int i = 0; i < 100; ++i) tick(page);
    EXPECT_EQ(ended.count, 1);
    EXPECT_EQ(page.getDisplayedPosition(), stoppedAt) << "an ended page stays until ResetScroll";
}

TEST_F(UIPageLayoutTest, WithScrollingOffThePageDrawsFromItsTopWhileTheTicksRun) {
    KyUIPageLayoutEntity page;
    makePage(page, "Tall");
    // Scrolling on, at position 0 the content starts just below the rectangle.
    EXPECT_NEAR(page.getDrawOffset(), 100.0f / 1080.0f, 1e-6f);
    pageSet(page, "Scrolling", "false");
    page.getScript()->fire("StartScroll");
    for (int i = 0; i < 40; ++i) {
        tick(page);
        EXPECT_EQ(page.getDrawOffset(), 0.0f);
    }
    EXPECT_GT(page.getDisplayedPosition(), 30.0f) << "the position runs on underneath";
}

TEST_F(UIPageLayoutTest, ResetScrollStartsARunningPageOverAndLeavesAStoppedOneStopped) {
    KyUIPageLayoutEntity page;
    makePage(page, "Tall");
    page.getScript()->fire("StartScroll");
    while (!page.hasReachedEnd()) tick(page);
    page.getScript()->fire("ResetScroll");
    EXPECT_FALSE(page.hasReachedEnd());
    EXPECT_EQ(page.getDisplayedPosition(), 0.0f);
    EXPECT_EQ(page.getTargetPosition(), 0.0f);
    tick(page);
    EXPECT_GT(page.getTargetPosition(), 0.0f) << "still scrolling: it starts over at once";

    page.getScript()->fire("StopScroll");
    page.getScript()->fire("ResetScroll");
    for (int i = 0; i < 10; ++i) tick(page);
    EXPECT_EQ(page.getTargetPosition(), 0.0f);
    EXPECT_FALSE(page.isScrolling());
}

TEST_F(UIPageLayoutTest, DragsStartOnlyInsideTheRectangleGoOnOutsideItAndIgnoreTheSecondFinger) {
    KyUIPageLayoutEntity page;
    pageSet(page, "X", "810");
    pageSet(page, "Y", "540");
    makePage(page, "Tall");  // R = (0.5, 0.5) to (0.5 + 100/1620, 0.5 + 100/1080)
    const float x = 0.52f, top = 0.5f;
    // Outside: nothing happens.
    touch(page, 0, 0, 0.4f, 0.55f);
    EXPECT_FALSE(page.isDragging());
    touch(page, 0, 2, 0.4f, 0.45f);
    EXPECT_EQ(page.getTargetPosition(), 0.0f);
    // A second finger is ignored, inside or not.
    touch(page, 1, 0, x, top + 0.05f);
    EXPECT_FALSE(page.isDragging());
    // Inside (the edge counts), then up by 100 px and on past the rectangle's top.
    touch(page, 0, 0, x, top);
    ASSERT_TRUE(page.isDragging());
    touch(page, 0, 2, x, top - 100.0f / 1080.0f);
    EXPECT_NEAR(page.getTargetPosition(), 100.0f, 1e-2f);
    touch(page, 0, 2, x, top - 300.0f / 1080.0f);
    EXPECT_NEAR(page.getTargetPosition(), 300.0f, 1e-2f);
    // Beyond the maximum the target is held there; downwards at 0.
    touch(page, 0, 2, x, top - 900.0f / 1080.0f);
    EXPECT_NEAR(page.getTargetPosition(), 400.0f, 1e-3f);
    touch(page, 0, 2, x, top + 500.0f / 1080.0f);
    EXPECT_EQ(page.getTargetPosition(), 0.0f);
    touch(page, 1, 1, x, top);
    EXPECT_TRUE(page.isDragging()) << "the second finger's release ends nothing";
    touch(page, 0, 1, x, top);
    EXPECT_FALSE(page.isDragging());
}

TEST_F(UIPageLayoutTest, AFlingCarriesTheTargetPastTheMaximumAndEndsThePage) {
    KyUIPageLayoutEntity page;
    pageSet(page, "Scroll Speed", "0");
    makePage(page, "Tall");
    page.getScript()->fire("StartScroll");
    touch(page, 0, 0, 0.01f, 0.09f);
    ASSERT_TRUE(page.isDragging());
    // A fast swipe upwards over a few frames: the shown position follows.
    for (int i = 1; i <= 4; ++i) {
        touch(page, 0, 2, 0.01f, 0.09f - 0.07f * float(i));
        tick(page);
    }
    touch(page, 0, 1, 0.01f, 0.0f);
    EXPECT_GT(page.getFlingVelocity(), 500.0f);
    int frames = 0;
    while (!page.hasReachedEnd() && frames < 200) {
        tick(page);
        ++frames;
    }
    EXPECT_TRUE(page.hasReachedEnd()) << "the fling alone runs past the end";
    EXPECT_GT(page.getTargetPosition(), page.getMaxScroll());
}

TEST_F(UIPageLayoutTest, PicturesAreCutToTheRectangleAndElementsAboveItAreMeasuredButNotDrawn) {
    KyUIPageLayoutEntity page;
    pageSet(page, "Scrolling", "false");
    makePage(page, "Pictures", "200");
    // Space 50, picture 64, (missing picture, unknown type skipped), space 40,
    // picture 64 right, space 1000, picture 64 centred.
    ASSERT_EQ(page.getLayout().getElementCount(), 7);
    EXPECT_NEAR(page.getContentHeight() * 1080.0f, 50 + 64 + 0 + 40 + 64 + 1000 + 64, 1e-2f);
    const KyVector2 inv(1.0f / 1620.0f, 1.0f / 1080.0f);
    const KyRect r(0.0f, 0.0f, 200.0f / 1620.0f, 200.0f / 1080.0f);
    auto* picture = static_cast<KyUIPageLayoutImageElement*>(page.getLayout().getElement(1));
    ASSERT_NE(picture->getTexture(), nullptr);
    // Its top 16 pixels above the rectangle: the source starts at v = 0.25.
    KyUIPageLayoutImageElement::KyImageDraw d;
    ASSERT_TRUE(picture->getImageDraw(r, -16.0f / 1080.0f, 0.5f, inv, d));
    EXPECT_NEAR(d.dest.y, 0.0f, 1e-6f);
    EXPECT_NEAR(d.dest.height * 1080.0f, 48.0f, 1e-3f);
    EXPECT_NEAR(d.source.y, 0.25f, 1e-5f);
    EXPECT_NEAR(d.source.height, 0.75f, 1e-5f);
    EXPECT_EQ(d.source.x, 0.0f);
    EXPECT_EQ(d.source.width, 1.0f);
    EXPECT_EQ(d.color.a, 128) << "127.5 rounds away from zero";
    // Right-aligned and hanging past the bottom: cut there, source from v = 0.
    auto* right = static_cast<KyUIPageLayoutImageElement*>(page.getLayout().getElement(4));
    ASSERT_TRUE(right->getImageDraw(r, 168.0f / 1080.0f, 1.0f, inv, d));
    EXPECT_NEAR(d.dest.x * 1620.0f, 200.0f - 64.0f, 1e-3f);
    EXPECT_NEAR(d.dest.height * 1080.0f, 32.0f, 1e-3f);
    EXPECT_EQ(d.source.y, 0.0f);
    EXPECT_NEAR(d.source.height, 0.5f, 1e-5f);
    EXPECT_FALSE(right->getImageDraw(r, -64.0f / 1080.0f, 1.0f, inv, d)) << "wholly above: nothing";
    auto* missing = static_cast<KyUIPageLayoutImageElement*>(page.getLayout().getElement(2));
    EXPECT_EQ(missing->getTexture(), nullptr);
    EXPECT_FALSE(missing->getImageDraw(r, 0.0f, 1.0f, inv, d));

    // From the top of a 200 px page: the first picture and the right one are
    // drawn; the walk stops in the long gap.
    EXPECT_EQ(page.drawPage(1.0f), 5);
    EXPECT_EQ(drawnCount(), 2);
    // Scrolled by 1320 px: the content's top stands 1120 px above the
    // rectangle, the centred picture 98 px into it.
    KyUIPageLayoutEntity scrolled;
    pageSet(scrolled, "Scroll Speed", "440");
    pageSet(scrolled, "Scroll Lag", "0");
    makePage(scrolled, "Pictures", "200");
    scrolled.getScript()->fire("StartScroll");
    for (int i = 0; i < 60; ++i) tick(scrolled);
    EXPECT_NEAR(scrolled.getDisplayedPosition(), 1320.0f, 1.0f);
    EXPECT_FALSE(scrolled.hasReachedEnd());
    EXPECT_EQ(scrolled.drawPage(1.0f), 2) << "the last gap and the picture; those above are skipped";
    EXPECT_EQ(drawnCount(), 1);
}

TEST_F(UIPageLayoutTest, RightEaLeftTextIsRightAlignedInEnglishAndLeftAlignedInJapanese) {
    KyUIPageLayoutEntity page;
    makePage(page, "Texts");
    ASSERT_EQ(page.getLayout().getElementCount(), 1);
    auto* text = static_cast<KyUIPageLayoutTextElement*>(page.getLayout().getElement(0));
    ASSERT_TRUE(content.strings->setLanguage("en"));
    EXPECT_EQ(text->getFontDrawFlags(), uint32_t(KyFontText::kWordWrap | KyFontText::kAlignRight));
    EXPECT_GT(page.getContentHeight(), 0.0f) << "the text is measured in the page's width";
    ASSERT_TRUE(content.strings->setLanguage("ja"));
    EXPECT_EQ(text->getFontDrawFlags(), uint32_t(KyFontText::kWordWrap));
}

namespace {
struct PageTextCounter : KyFontDrawObserver {
    void onText(const Text&) override { ++texts; }
    int texts = 0;
};
}  // namespace

// The heights and tops stay between draws and a draw visits only what can
// show, yet at every scroll position (a gap pulling a row up included) it
// draws what a walk measuring every element from the top draws, and the
// font draw's observer sees each text drawn. A new language lays the page
// out again.
TEST_F(UIPageLayoutTest, ALaidOutPageDrawsWhatAFullWalkDrawsAndLaysOutAgainOnANewLanguage) {
    KyUIPageLayoutEntity page;
    pageSet(page, "Scroll Speed", "60");
    pageSet(page, "Scroll Lag", "0");
    makePage(page, "TextRows", "100");
    const KyUIPageLayout& layout = page.getLayout();
    ASSERT_EQ(layout.getElementCount(), 12);
    const int laidOut = layout.getLayoutCount();
    PageTextCounter counter;
    KyFontDraw::setObserver(&counter);
    page.getScript()->fire("StartScroll");
    int frames = 0, shown = 0;
    while (!page.hasReachedEnd() && frames < 2000) {
        tick(page);
        KyUIDrawParams p;
        getUIDrawParams(&page, p);
        const KyVector2 inv(p.invAuthoringWidth, p.invAuthoringHeight);
        const KyRect r = page.getPageRect();
        int walked = 0, walkedTexts = 0;
        float y = r.y + page.getDrawOffset();
        for (int i = 0; i < layout.getElementCount() && y <= r.y + r.height; ++i) {
            const float h = layout.getElement(i)->measureHeight(r.width, inv);
            if (r.y <= y + h) {
                ++walked;
                walkedTexts += i % 2 == 0;
            }
            y += h;
        }
        counter.texts = 0;
        ASSERT_EQ(page.drawPage(1.0f), walked) << "frame " << frames;
        EXPECT_EQ(counter.texts, walkedTexts) << "frame " << frames;
        shown += walkedTexts;
        drawnCount();
        ++frames;
    }
    KyFontDraw::setObserver(nullptr);
    EXPECT_TRUE(page.hasReachedEnd());
    EXPECT_GT(shown, frames) << "texts showed on most frames";
    EXPECT_EQ(layout.getLayoutCount(), laidOut) << "nothing changed: laid out once";

    page.getScript()->fire("ResetScroll");
    ASSERT_TRUE(content.strings->setLanguage("ja"));
    page.drawPage(1.0f);
    EXPECT_EQ(layout.getLayoutCount(), laidOut + 1);
    page.drawPage(1.0f);
    EXPECT_EQ(layout.getLayoutCount(), laidOut + 1);
    ASSERT_TRUE(content.strings->setLanguage("en"));
}

TEST_F(UIPageLayoutTest, AnEmptyPageOfNoHeightDrawsFromItsTopWithoutDividingByZero) {
    for (const char* layout : {"NoElements", "NotInTheDatabase", ""}) {
        SCOPED_TRACE(layout);
        KyUIPageLayoutEntity page;
        makePage(page, layout, "0");
        EXPECT_EQ(page.getLayout().getElementCount(), 0);
        EXPECT_EQ(page.getMaxScroll(), 0.0f);
        EXPECT_EQ(page.getDrawOffset(), 0.0f);
        page.getScript()->fire("StartScroll");
        tick(page);
        EXPECT_TRUE(std::isfinite(page.getDrawOffset()));
        EXPECT_TRUE(page.hasReachedEnd()) << "any movement passes a maximum of 0";
        EXPECT_EQ(page.drawPage(1.0f), 0);
    }
}

TEST_F(UIPageLayoutTest, GapsThatSumBelowZeroOrBeyondAFloatLeaveAFiniteHeightOfZeroOrMore) {
    KyUIPageLayoutEntity pulled;
    makePage(pulled, "PulledUp");
    EXPECT_EQ(pulled.getContentHeight(), 0.0f);
    KyUIPageLayoutEntity huge;
    makePage(huge, "Huge");
    EXPECT_TRUE(std::isfinite(huge.getContentHeight()));
    EXPECT_GT(huge.getContentHeight(), 0.0f);
    for (KyUIPageLayoutEntity* page : {&pulled, &huge}) {
        page->getScript()->fire("StartScroll");
        for (int i = 0; i < 5; ++i) tick(*page);
        EXPECT_TRUE(std::isfinite(page->getDrawOffset()));
        page->drawPage(1.0f);
    }
}

class UIScrollingTextTest : public UIPageLayoutTest {
protected:
    void makeText(KyUIScrollingTextEntity& text, const char* stringID) {
        pageSet(text, "String ID", (std::string("\"") + stringID + "\"").c_str());
        pageSet(text, "Font", "\"SnapViewTicker\"");
        pageSet(text, "Width", "1500");
        text.postLoad();
    }
    // Frames until the end, at most `limit`.
    int framesToEnd(KyUIScrollingTextEntity& text, int limit = 2000) {
        int frames = 0;
        while (!text.hasReachedEnd() && frames < limit) {
            tick(text, 0.0f);
            ++frames;
        }
        return frames;
    }
};

TEST_F(UIScrollingTextTest, TheTextEndsOnTheFirstTickAfterRisingItsOwnHeightAlsoInSlowMotionAndPause) {
    for (int mode = 0; mode < 3; ++mode) {
        SCOPED_TRACE(mode);
        managers.tm->setSlowMotion(mode == 1);
        managers.tm->setPaused(mode == 2);
        KyUIScrollingTextEntity text;
        makeText(text, "SnapView_Ticker");
        PagePlugCounter ended(text.getScript(), "OnReachedEnd");
        EXPECT_TRUE(text.isScrolling()) << "Scroll at Start is on by default";
        const float height = text.measureText().y * 1080.0f;
        ASSERT_GT(height, 20.0f);
        // At 20 px a second the text has risen by its height after height / 20 s.
        const int expected = int(std::floor(height / 20.0f / kPageStep)) + 1;
        EXPECT_EQ(framesToEnd(text), expected);
        EXPECT_EQ(ended.count, 1);
        EXPECT_NEAR(text.getTextOffset().y, -20.0f * kPageStep * float(expected), 1e-3f);
        tick(text);
        EXPECT_EQ(ended.count, 1);
    }
}

TEST_F(UIScrollingTextTest, AnEmptyTextEndsOnItsFirstMovingTick) {
    content.strings->applyDocument(parse(R"({"Strings": {"Test_Empty": ""}})"));
    KyUIScrollingTextEntity text;
    pageSet(text, "Scroll at Start", "false");
    makeText(text, "Test_Empty");
    EXPECT_EQ(text.measureText().y, 0.0f);
    EXPECT_FALSE(text.isScrolling());
    tick(text);
    EXPECT_FALSE(text.hasReachedEnd());
    text.getScript()->fire("StartScroll");
    EXPECT_EQ(framesToEnd(text), 1);
}

TEST_F(UIScrollingTextTest, SetStringIDKeepsTheOffsetAndResetScrollRestartsOnlyARunningText) {
    KyUIScrollingTextEntity text;
    makeText(text, "SnapView_Ticker");
    for (int i = 0; i < 5; ++i) tick(text);
    const float offset = text.getTextOffset().y;
    EXPECT_LT(offset, 0.0f);
    KyParams id;
    id.addString("Loading");
    text.getScript()->fire("SetStringID", id);
    EXPECT_EQ(text.getTextOffset().y, offset);
    EXPECT_EQ(text.getStringID(), "Loading");
    framesToEnd(text);
    ASSERT_TRUE(text.hasReachedEnd());
    text.getScript()->fire("ResetScroll");
    EXPECT_EQ(text.getTextOffset().y, 0.0f);
    tick(text);
    EXPECT_LT(text.getTextOffset().y, 0.0f) << "still scrolling: it moves again";
    framesToEnd(text);
    text.getScript()->fire("StopScroll");
    text.getScript()->fire("ResetScroll");
    tick(text);
    EXPECT_EQ(text.getTextOffset().y, 0.0f) << "stopped: it stays at the start";
}
