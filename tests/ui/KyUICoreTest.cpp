// The UI component: authoring size and transform, anchors against a
// pillarbox and the identity, the three focus slots and the draw
// parameters of an entity.
#include "KyAssetNameProperty.h"
#include "KyEntity.h"
#include "KyProperties.h"
#include "KyFrameManagers.h"
#include "KyScopedComponent.h"
#include "KyUI.h"
#include "KyUIAnchor.h"
#include "KyUIDrawParams.h"
#include "KyUIImageProperty.h"

#include <gtest/gtest.h>

// 3:2 authoring on a 16:9 display: pillarbox, x scaled by 1.5 / (16 / 9).
static KyMatrix uiCoreTestPillarbox() {
    // The scale is 1.5 / (16 / 9) = 0.84375, and the rest is split between the two sides: (1 -
    // 0.84375) / 2 = 0.078125. Row 3 holds the translation.
    KyMatrix m;
    m.m[0][0] = 0.84375f;
    m.m[3][0] = 0.078125f;
    return m;
}

// 16:9 authoring on a 4:3 display: letterbox, y scaled by 0.75.
static KyMatrix uiCoreTestLetterbox() {
    // The height takes 0.75 of the display, which leaves (1 - 0.75) / 2 = 0.125 above and below.
    KyMatrix m;
    m.m[1][1] = 0.75f;
    m.m[3][1] = 0.125f;
    return m;
}

// A bare entity that can be made without arguments, for use as a widget or a root.
struct UICoreTestNode : KyEntity {
    UICoreTestNode() : KyEntity(0) {}
};

TEST(UIAnchor, PillarboxLeftRatioOneMovesIntoTheMarginAndOtherCodesFollowTheirFormulas) {
    const KyMatrix t = uiCoreTestPillarbox();
    const KyRect in(0.25f, 0.5f, 0.1f, 0.2f);
    struct Case {
        int32_t h, v;
        float rh, rv;
        KyRect out;
    };
    // The margin is 0.078125 of the display, but the rectangles are in UI space before the
    // transform, so it is divided by the scale.
    const float margin = 0.078125f / 0.84375f;  // 0.0925926 of the authoring width
    // The ratio sets how much of the margin is used: half of it moves the rectangle half as far.
    // The left-right code moves the left edge out by one margin and widens by two, so x becomes
    // 0.1574 and the width 0.2852, with the right edge one margin further out.
    const Case cases[] = {
        {KyUIAnchor::kLeft, 0, 1.0f, 1.0f, {0.25f - margin, 0.5f, 0.1f, 0.2f}},
        {KyUIAnchor::kLeft, 0, 0.5f, 1.0f, {0.25f - margin * 0.5f, 0.5f, 0.1f, 0.2f}},
        {KyUIAnchor::kLeft, 0, 0.0f, 1.0f, in},
        {KyUIAnchor::kRight, 0, 1.0f, 1.0f, {0.25f + margin, 0.5f, 0.1f, 0.2f}},
        {KyUIAnchor::kLeftRight, 0, 1.0f, 1.0f, {0.25f - margin, 0.5f, 0.1f + 2.0f * margin, 0.2f}},
        // No vertical margin in a pillarbox.
        {0, KyUIAnchor::kTop, 1.0f, 1.0f, in},
        {0, KyUIAnchor::kTopBottom, 1.0f, 1.0f, in},
        // A code of the other axis, or none of either, does nothing.
        {KyUIAnchor::kTop, 0, 1.0f, 1.0f, in},
        {KyUIAnchor::kTopBottom, 0, 1.0f, 1.0f, in},
        {7, 0, 1.0f, 1.0f, in},
        {-1, 0, 1.0f, 1.0f, in},
    };
    for (const Case& c : cases) {
        KyUIAnchor a;
        a.init(c.h, c.v, c.rh, c.rv);
        KyRect out;
        a.apply(t, in, out);
        EXPECT_NEAR(out.x, c.out.x, 1e-6f) << c.h << " " << c.rh;
        EXPECT_NEAR(out.y, c.out.y, 1e-6f) << c.h;
        EXPECT_NEAR(out.width, c.out.width, 1e-6f) << c.h;
        EXPECT_NEAR(out.height, c.out.height, 1e-6f) << c.h;
    }
    KyUIAnchor left;
    left.init(KyUIAnchor::kLeft, 0, 1.0f, 1.0f);
    KyRect out;
    left.apply(t, in, out);
    // The same shift against a written number, so that a mistake in the margin formula above can't
    // hide itself.
    EXPECT_NEAR(in.x - out.x, 0.0925926f, 1e-6f);
}

TEST(UIAnchor, LetterboxMovesVerticallyAndHorizontalCodesInTheVerticalFieldDoNothing) {
    const KyMatrix t = uiCoreTestLetterbox();
    const KyRect in(0.25f, 0.5f, 0.1f, 0.2f);
    // 0.125 / 0.75 = 0.1667 of the authoring height. Anchored to both edges, the rectangle starts
    // at 0.3333 and is 0.5333 high.
    const float margin = 0.125f / 0.75f;
    struct Case {
        int32_t v;
        KyRect out;
    };
    const Case cases[] = {
        {KyUIAnchor::kTop, {0.25f, 0.5f - margin, 0.1f, 0.2f}},
        {KyUIAnchor::kBottom, {0.25f, 0.5f + margin, 0.1f, 0.2f}},
        {KyUIAnchor::kTopBottom, {0.25f, 0.5f - margin, 0.1f, 0.2f + 2.0f * margin}},
        {KyUIAnchor::kLeft, in},
        {KyUIAnchor::kRight, in},
        {KyUIAnchor::kLeftRight, in},
    };
    for (const Case& c : cases) {
        KyUIAnchor a;
        a.init(0, c.v, 1.0f, 1.0f);
        KyRect out;
        a.apply(t, in, out);
        EXPECT_NEAR(out.y, c.out.y, 1e-6f) << c.v;
        EXPECT_NEAR(out.height, c.out.height, 1e-6f) << c.v;
        // Compared exactly, because x should be passed through and not calculated.
        EXPECT_EQ(out.x, in.x) << c.v;
    }
}

TEST(UIAnchor, EveryCodeIsInertUnderTheIdentity) {
    const KyRect in(0.3f, 0.4f, 0.2f, 0.1f);
    // All 49 pairs of the codes 0 to 6. The identity leaves no margin, so the rectangle must come
    // back exactly, without rounding.
    for (int32_t h = 0; h <= 6; ++h)
        for (int32_t v = 0; v <= 6; ++v) {
            KyUIAnchor a;
            a.init(h, v, 1.0f, 1.0f);
            KyRect out;
            a.apply(KyMatrix::kIdentity, in, out);
            EXPECT_EQ(out, in) << h << " " << v;
        }
}

TEST(UIAnchor, PointsMoveWithTheCurrentTransformOnlyForTheMovingCodesAndMoveBack) {
    KyScopedComponent<KyUI> ui(std::in_place);
    // The point calls below are given no matrix; they read the one set here, so the component has
    // to exist first.
    ui->setTransform(uiCoreTestPillarbox());
    const KyVector2 p(0.5f, 0.5f);
    KyUIAnchor right;
    right.init(KyUIAnchor::kRight, KyUIAnchor::kBottom, 1.0f, 1.0f);
    KyVector2 moved, back;
    right.applyToPoint(p, moved);
    // 0.5 + 0.0926 = 0.5926: a point on the right moves out by the whole margin.
    EXPECT_NEAR(moved.x, 0.5f + 0.078125f / 0.84375f, 1e-6f);
    EXPECT_EQ(moved.y, 0.5f);  // no vertical margin
    right.unapplyToPoint(moved, back);
    EXPECT_NEAR(back.x, p.x, 1e-6f);
    KyUIAnchor stretch;
    // These codes widen a rectangle between two edges. A point has no size to widen, so it stays
    // where it is.
    stretch.init(KyUIAnchor::kLeftRight, KyUIAnchor::kTopBottom, 1.0f, 1.0f);
    stretch.applyToPoint(p, moved);
    EXPECT_EQ(moved.x, p.x);
    EXPECT_EQ(moved.y, p.y);
    // The rectangle form reads the component's transform too.
    KyUIAnchor left;
    left.init(KyUIAnchor::kLeft, 0, 1.0f, 1.0f);
    KyRect out;
    left.apply(KyRect(0.5f, 0.0f, 0.1f, 0.1f), out);
    EXPECT_NEAR(out.x, 0.5f - 0.0925926f, 1e-6f);
}

TEST(UI, AuthoringSizeAspectAndTheTransformWithItsInverse) {
    KyScopedComponent<KyUI> ui(std::in_place);
    EXPECT_EQ(ui->getAuthoringWidth(), 1280.0f);
    // Holds before any size is set: the default width of 1280 goes with a 16:9 aspect.
    EXPECT_NEAR(ui->getAspect(), 16.0f / 9.0f, 1e-6f);
    ui->setAuthoringSize(1620.0f, 1080.0f);
    EXPECT_EQ(ui->getAspect(), 1.5f);
    ui->setTransform(uiCoreTestPillarbox());
    // Undoes the pillarbox: display x is multiplied by 1 / 0.84375 and moved back by 0.0926, so
    // the visible band from 0.078125 to 0.921875 becomes 0 to 1.
    const KyMatrix& inv = ui->getInverseTransform();
    // Display x = tx is the left edge of UI space, x = tx + sx its right edge.
    EXPECT_NEAR(0.078125f * inv.m[0][0] + inv.m[3][0], 0.0f, 1e-6f);
    EXPECT_NEAR((0.078125f + 0.84375f) * inv.m[0][0] + inv.m[3][0], 1.0f, 1e-6f);
    EXPECT_EQ(ui->getTextScale(), 1.0f);
}

TEST(UI, DrawParamsComeFromTheWorldTransformAndTheAuthoringSize) {
    KyScopedComponent<KyUI> ui(std::in_place);
    ui->setAuthoringSize(1620.0f, 1080.0f);
    UICoreTestNode e;
    e.getTransform()->setLocalPositionScale(KyVector3(100.0f, 200.0f, 10.0f), KyVector3(2.0f, 0.5f, 1.0f), false);
    KyUIDrawParams p;
    getUIDrawParams(&e, p);
    EXPECT_EQ(p.positionX, 100.0f);
    EXPECT_EQ(p.positionY, 200.0f);
    EXPECT_EQ(p.scaleX, 2.0f);
    EXPECT_EQ(p.scaleY, 0.5f);
    EXPECT_EQ(p.authoringWidth, 1620.0f);
    EXPECT_EQ(p.invAuthoringHeight, 1.0f / 1080.0f);
    EXPECT_NEAR(p.depth, 0.55f, 1e-6f);
    EXPECT_EQ(p.alpha, 1.0f);
    // The rectangle is scaled, moved and then divided by the authoring size. x is (10 * 2 + 100) /
    // 1620 and y is (20 * 0.5 + 200) / 1080, while the width and height take only the scale, 60
    // and 20.
    const KyRect r = p.toNormalized(KyRect(10.0f, 20.0f, 30.0f, 40.0f));
    EXPECT_NEAR(r.x, 120.0f / 1620.0f, 1e-7f);
    EXPECT_NEAR(r.y, 210.0f / 1080.0f, 1e-7f);
    EXPECT_NEAR(r.width, 60.0f / 1620.0f, 1e-7f);
    EXPECT_NEAR(r.height, 20.0f / 1080.0f, 1e-7f);
}

class UIFocusTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui.create();
        ASSERT_TRUE(ui->init());
        // The root owns the child from here on, so TearDown releases only the two roots.
        dialogRoot->addChild(dialogWidget);
        boxRoot->addChild(boxWidget);
    }
    void TearDown() override {
        // The component goes before the entities that its slots refer to.
        ui.reset();
        dialogRoot->removeRef();
        boxRoot->removeRef();
    }
    // A focus that was asked for waits as pending in its slot; the tick makes it the current one.
    void frame() { managers.tm->tick(); }

    // Declared before the component and so destroyed after it.
    KyFrameManagers managers;
    KyScopedComponent<KyUI> ui;
    // These have no parent and belong to no pushed root, so their focus goes to the screen slot.
    UICoreTestNode screenWidgetA, screenWidgetB;
    // Each root owns its widget.
    KyEntity* dialogRoot = new UICoreTestNode;
    KyEntity* dialogWidget = new UICoreTestNode;
    KyEntity* boxRoot = new UICoreTestNode;
    KyEntity* boxWidget = new UICoreTestNode;
};

TEST_F(UIFocusTest, TheSecondOfTwoCallsInOneFrameWinsAndTheFirstNeverBecomesCurrent) {
    ui->setFocus(&screenWidgetA);
    ui->setFocus(&screenWidgetB);
    EXPECT_EQ(ui->getFocus(), nullptr);  // no focus until the next "Input"
    frame();
    EXPECT_EQ(ui->getFocus(), &screenWidgetB);
    EXPECT_FALSE(ui->hasFocus(&screenWidgetA));
    frame();  // nothing pending: the current focus stays
    EXPECT_TRUE(ui->hasFocus(&screenWidgetB));
    // A focus entity that goes away leaves its slot empty.
    {
        // Destroyed at the end of the block while it is the current focus. The slot doesn't keep
        // it alive and reads as null afterwards.
        UICoreTestNode passing;
        ui->setFocus(&passing);
        frame();
        EXPECT_TRUE(ui->hasFocus(&passing));
    }
    EXPECT_EQ(ui->getFocus(), nullptr);
}

TEST_F(UIFocusTest, FocusGoesToTheSlotOfTheEntitysRootAndOnlyTheTopSlotHasFocus) {
    ui->setFocus(&screenWidgetA);
    ui->pushFocusRoot(KyUI::kDialogSlot, dialogRoot);
    ui->pushFocusRoot(KyUI::kMessageBoxSlot, boxRoot);
    // The slot is found from the entity's root: dialogWidget hangs under dialogRoot, which was
    // pushed for the dialog slot.
    ui->setFocus(dialogWidget);
    ui->setFocus(boxWidget);
    // One frame takes over the pending focus of all three slots, not just that of the top one.
    frame();
    EXPECT_EQ(ui->getTopSlot(), KyUI::kMessageBoxSlot);
    EXPECT_EQ(ui->getFocusSlot(0).current.get(), &screenWidgetA);
    EXPECT_EQ(ui->getFocusSlot(1).current.get(), dialogWidget);
    EXPECT_TRUE(ui->hasFocus(boxWidget));
    EXPECT_FALSE(ui->hasFocus(dialogWidget));  // slot 2 is on top
    ui->popFocusRoot(KyUI::kMessageBoxSlot);
    // Needs no new frame: the dialog's focus was already current in its slot and counts again as
    // soon as that slot is on top.
    EXPECT_TRUE(ui->hasFocus(dialogWidget));
    // Null is a request like any other: it waits for the frame and then clears the slot's focus.
    ui->setFocusInSlot(KyUI::kDialogSlot, nullptr);
    frame();
    EXPECT_EQ(ui->getFocus(), nullptr);
}

TEST_F(UIFocusTest, PoppingTheTopSlotFallsBackToTheHighestLowerSlotWithARoot) {
    struct Case {
        bool dialogRootSet;
        int32_t popped;
        int32_t top;
    };
    const Case cases[] = {
        {true, KyUI::kMessageBoxSlot, KyUI::kDialogSlot},
        {false, KyUI::kMessageBoxSlot, KyUI::kScreenSlot},
        {true, KyUI::kDialogSlot, KyUI::kMessageBoxSlot},  // not the top: unchanged
    };
    for (const Case& c : cases) {
        // A new component for each case, so that no slot keeps a root from the case before.
        ui.create();
        ASSERT_TRUE(ui->init());
        if (c.dialogRootSet) ui->pushFocusRoot(KyUI::kDialogSlot, dialogRoot);
        ui->pushFocusRoot(KyUI::kMessageBoxSlot, boxRoot);
        // No frame follows, so this focus is still pending when the slot is popped. The check
        // below then shows that popping drops it too.
        ui->setFocus(boxWidget);
        ui->popFocusRoot(c.popped);
        EXPECT_EQ(ui->getTopSlot(), c.top) << c.dialogRootSet << " " << c.popped;
        const KyUI::KyFocusSlot& slot = ui->getFocusSlot(c.popped);
        EXPECT_EQ(slot.root.get(), nullptr);
        EXPECT_EQ(slot.pending.get(), nullptr);
    }
    // Pushing a lower slot never lowers the top.
    ui->pushFocusRoot(KyUI::kScreenSlot, &screenWidgetA);
    // The last case popped only the dialog slot, so the message box is still on top when the
    // screen's root is pushed.
    EXPECT_EQ(ui->getTopSlot(), KyUI::kMessageBoxSlot);
}

TEST(UIImageProperty, TheSlotAddsAnAssetNamePropertyOverTexturesAndHoldsNoTextureWithoutAnAsset) {
    KyProperties list;
    KyUIImageProperty image;
    image.addProperty(list, "Image");
    ASSERT_EQ(list.size(), 1);
    KyProperty* p = list.find("Image");
    ASSERT_NE(p, nullptr);
    auto* named = dynamic_cast<KyAssetNameProperty*>(p);
    // The cast gives null for a property of another class, so this checks the kind that was added
    // and guards the call below.
    ASSERT_NE(named, nullptr);
    EXPECT_STREQ(named->getAssetType(), "KyTextureAsset");
    EXPECT_EQ(image.getTextureAsset(), nullptr);
    EXPECT_EQ(image.getTexture(), nullptr);
}
