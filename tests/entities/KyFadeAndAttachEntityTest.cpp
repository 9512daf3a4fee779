// The fade entity's ramps and the attach entity's offsets, refusals and
// detaching.
#include "KyAttachEntity.h"
#include "KyFadeEntity.h"
#include "KyMathUtil.h"
#include "KyMotionComponent.h"
#include "KyMotionComponentIF.h"
#include "KyOffsetAttachComponent.h"
#include "KyParseJson.h"
#include "KyPlugProbe.h"
#include "KyTransformComponent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {
// "SetAlpha" values as text and "Done" as "Done", in firing order.
std::vector<std::string> fadeLog(const KyPlugProbe& probe) {
    std::vector<std::string> out;
    for (const KyPlugProbe::Call& c : probe.calls) {
        if (c.label == "Done") {
            out.push_back("Done");
            continue;
        }
        // The accessor reads the call's parameters from the start, so this takes the first float
        // as the alpha.
        KyParams::KyAccessor a(c.params);
        char text[16];
        // %g drops trailing zeros, so 1.0 becomes "1" and 0.25 stays "0.25". Quarter steps are
        // exact in binary, which makes comparing text reliable.
        snprintf(text, sizeof text, "%g", a.getFloat());
        out.push_back(text);
    }
    return out;
}

// One fade to run, with the full list of values and "Done" it has to produce.
struct FadeCase {
    float duration;
    bool fadeIn;
    std::vector<std::string> expected;
};

// An entity that can play each part in the attach tests: parent, attached child, or a foreign
// motion that holds a child.
class AttachNode : public KyEntity, public KyMotionComponentIF {
public:
    AttachNode() : KyEntity(0) {
        script = addComponent(new KyScriptComponent(this, 100, true));
        motion = addComponent(new KyMotionComponent(this, this));
        attach = addComponent(new KyOffsetAttachComponent(this));
    }
    // Copies the transform computed by the motion component to the entity. Without it an attached
    // child would be held but never placed.
    void onMotionUpdate() override { getTransform()->setWorldTransform(motion->transform, false); }
    // Nothing to do on activation or deactivation, as the tests ask getActiveMotion() instead.
    void onMotionActivate(KyEntity*) override {}
    void onMotionDeactivate(KyEntity*) override {}
    KyScriptComponent* script;
    KyMotionComponent* motion;
    KyOffsetAttachComponent* attach;
};
}  // namespace

// Starting a fade sends the first value at once and the first tick shows time 0 again, hence the
// doubled "0" or "1". A fade of 1 second then needs five ticks of 0.25, and one of 0 seconds ends
// on its first tick.
TEST(FadeEntity, RampsInQuarterStepsAndEndsWithDoneBeforeTheLastValue) {
    const FadeCase cases[] = {
        {1.0f, true, {"0", "0", "0.25", "0.5", "0.75", "Done", "1"}},
        {1.0f, false, {"1", "1", "0.75", "0.5", "0.25", "Done", "0"}},
        {0.0f, true, {"0", "Done", "1"}},
    };
    for (const FadeCase& c : cases) {
        KyFadeEntity fade;
        fade.duration = c.duration;
        KyPlugProbe probe;
        probe.listen(fade.getScript(), "SetAlpha", "SetAlpha");
        probe.listen(fade.getScript(), "Done", "Done");
        fade.getScript()->fire(c.fadeIn ? "StartFadeIn" : "StartFadeOut");
        fade.getScript()->fire(c.fadeIn ? "StartFadeOut" : "StartFadeIn");  // ignored while running
        // The limit of 10 ticks ends the loop even if the fade never gets back to idle; the
        // longest case needs five.
        for (int i = 0; i < 10 && fade.getState() != KyFadeEntity::kIdle; ++i) fade.tick(0.25f);
        EXPECT_EQ(fadeLog(probe), c.expected) << c.duration << (c.fadeIn ? " in" : " out");
    }
}

TEST(FadeEntity, ADoneHandlerMayStartTheNextFade) {
    KyFadeEntity fade;
    fade.duration = 0.5f;
    KyPlugProbe probe;
    probe.listen(fade.getScript(), "SetAlpha", "SetAlpha");
    // Wires the entity to itself, so the fade out is started from inside the tick that ends the
    // fade in.
    fade.getScript()->getPlug("Done")->connect(fade.getScript()->getPlug("StartFadeOut"));
    fade.getScript()->fire("StartFadeIn");
    // The ticks show times 0, 0.25 and 0.5, so the third one fires "Done". The old fade still has
    // its last value to send after that and must not put the state back to idle.
    for (int i = 0; i < 3; ++i) fade.tick(0.25f);
    EXPECT_EQ(fade.getState(), KyFadeEntity::kFadingOut);
    probe.calls.clear();
    fade.tick(0.25f);
    EXPECT_EQ(fadeLog(probe), std::vector<std::string>{"1"}) << "the new fade starts at its own time 0";
    // Releasing the entity stops a fade that is still running.
    fade.onPreRelease();
    EXPECT_EQ(fade.getState(), KyFadeEntity::kIdle);
}

TEST(AttachEntity, PlacesTheChildAtItsOffsetInTheParentsFrame) {
    AttachNode parent, child;
    KyAttachEntity link;
    link.getProperties().loadJson(parse(
        R"({"Relative Rotation": {"X": 0, "Y": 90, "Z": 0}, "Relative Position": {"X": 1, "Y": 0, "Z": 0}})"));
    link.getScript()->getRef("Parent")->connectTo(parent.script);
    link.getScript()->getRef("Child")->connectTo(child.script);
    // A quarter turn about Z points the parent's X axis along world Y, so an offset of (1, 0, 0)
    // from (10, 0, 0) ends at (10, 1, 0).
    KyMatrix parentWorld = KyMatrix::rotationZ(1.5707964f);
    parentWorld.setTranslation(KyVector3(10, 0, 0));
    parent.getTransform()->setWorldTransform(parentWorld, false);

    link.detach();  // before any attach: nothing
    link.getScript()->fire("Attach");
    ASSERT_EQ(parent.attach->getAttachedCount(), 1);
    EXPECT_EQ(child.motion->getActiveMotion(), &parent);
    const KyMatrix& w = child.getTransform()->getWorldTransform();
    const KyVector3 p = w.getTranslation();
    EXPECT_NEAR(p.x, 10.0f, 1e-5f);
    EXPECT_NEAR(p.y, 1.0f, 1e-5f) << "one unit along the parent's X axis";
    // The offset's rotation comes first and the parent's transform second. The property is given
    // in degrees, while this function takes radians, so 90 becomes 1.5707964.
    const KyMatrix expected = KyMathUtil::eulerAnglesToMatrix(KyVector3(0, 1.5707964f, 0)) * parentWorld;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(w.m[r][c], expected.m[r][c], 1e-5f) << r << c;
    link.getScript()->fire("Detach");
    EXPECT_EQ(parent.attach->getAttachedCount(), 0);
    EXPECT_EQ(child.motion->getActiveMotion(), nullptr);
}

TEST(AttachEntity, RefusedWhileAMotionDrivesTheChildAndLeavesThatMotionAlone) {
    AttachNode parent, child, motion;
    KyAttachEntity link;
    link.getScript()->getRef("Parent")->connectTo(parent.script);
    link.getScript()->getRef("Child")->connectTo(child.script);
    // The child is already driven by another motion, so the attach below has to be refused rather
    // than take the child over.
    ASSERT_TRUE(child.motion->activate(&motion));
    link.getScript()->fire("Attach");
    EXPECT_EQ(parent.attach->getAttachedCount(), 0);
    link.getScript()->fire("Detach");
    EXPECT_EQ(child.motion->getActiveMotion(), &motion) << "detaching frees only a child this parent holds";
    // Once its holder lets go of the child, the same link can attach it without being set up
    // again.
    child.motion->deactivate(&motion);
    link.getScript()->fire("Attach");
    EXPECT_EQ(parent.attach->getAttachedCount(), 1);
    // Releasing the link also detaches the child it had attached.
    link.onPreRelease();
    EXPECT_EQ(parent.attach->getAttachedCount(), 0);
}
