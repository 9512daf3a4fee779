// The boats' registry beyond cameras: the shared soaring sounds, the repaint
// after a shader-detail change, the front-end camera's projection and the
// boost-start notice reaching the nearest starting-grid slot.
#include "KyAlAudioBank.h"
#include "KyAlAudioSystem.h"
#include "KyAudio.h"
#include "KyBoatDriver.h"
#include "KyBoatEntity.h"
#include "KyBoatManager.h"
#include "KyConfigManager.h"
#include "KyEventManager.h"
#include "KyGridPositionEntity.h"
#include "KyParams.h"
#include "KyParseJson.h"
#include "KyScopedComponent.h"
#include "KyTransformComponent.h"
#include "KyViewportManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {
// Checks what the boat manager does for all boats together, using boats whose driver is either a
// local human or an AI. A test changes state on a boat, the config or a grid slot, and then mostly
// calls tickViewports(), where sounds are stopped, repaints happen and the camera gets its
// projection. Time passes only through the step given to that call, so delays are exact. Sound
// tests must call loadBank() first, because the audio component starts out empty.
class KySoundsTestDriver final : public KyBoatDriver {
public:
    KySoundsTestDriver(KyBoatEntity& boat, bool human) : KyBoatDriver(boat), m_human(human) {}
    void tick(float) override {}
    bool isHuman() const override { return m_human; }
    bool isLocal() const override { return m_human; }
    bool isAi() const override { return !m_human; }

private:
    bool m_human;
};

class KyBoatManagerSoundsTest : public ::testing::Test {
protected:
    // The driver is set before addBoat(), since the manager sorts a boat by what its driver
    // answers. The boats vector owns the boat and the manager just points to it, so a removed boat
    // can be added again.
    KyBoatEntity* add(bool human) {
        boats.push_back(std::make_unique<KyBoatEntity>());
        KyBoatEntity* b = boats.back().get();
        b->setDriver(std::make_unique<KySoundsTestDriver>(*b, human));
        manager->addBoat(b);
        return b;
    }
    void loadBank() {
        audio.create();
        KyAlAudioSystem::Output out;
        // Loopback output without real time needs no sound device and does not depend on how fast
        // the test runs.
        out.loopback = true;
        out.realTime = false;
        ASSERT_TRUE(audio->init(out, 32));
        // The event loops, so its sound does not run out by itself. A count of 0 therefore means
        // that the manager ended it.
        const std::string bank = R"({"Bank": "bank:/Soar", "Buses": ["bus:/game"],
          "Samples": {"wind": {"Synth": {"Wave": "Sine", "Frequency": 120, "Duration": 1.0, "Attack": 0, "Release": 0}}},
          "Events": {"event:/Boat/Soaring": {"Sample": "wind", "Bus": "bus:/game", "Loop": true}}})";
        KyAlAudioBank* b = audio->getSystem()->loadBankMemory(reinterpret_cast<const uint8_t*>(bank.data()),
                                                              uint32_t(bank.size()), true);
        ASSERT_NE(b, nullptr);
        b->loadSampleData();
    }
    // Updates the audio system before counting, so that starts and stops requested so far are
    // included. An event absent from the bank gives -1, which cannot be mistaken for silence.
    int playing() {
        KyAlEventInstance* found[4];
        const KyAlEventDescription* d = audio->getSystem()->getEvent("event:/Boat/Soaring");
        audio->update();
        return d ? audio->getSystem()->getInstancesOf(d, found, 4) : -1;
    }
    // Null means that the name was never started. An entry with an empty boat list is a different
    // state, and the tests tell them apart.
    const KyBoatManager::SoaringSfx* entry(const char* name) const {
        const auto& sounds = manager->getSoaringSounds();
        const auto it = sounds.find(name);
        return it == sounds.end() ? nullptr : &it->second;
    }

    KyScopedComponent<KyAudio> audio;
    KyScopedComponent<KyEventManager> events{std::in_place};
    // Members are destroyed in reverse order, so the manager and the sounds in its entries go
    // before the audio system they play on.
    KyScopedComponent<KyBoatManager> manager{std::in_place};
    std::vector<std::unique_ptr<KyBoatEntity>> boats;
};
}  // namespace

TEST_F(KyBoatManagerSoundsTest, SoaringSoundsPlayForTheLocalPlayerAndEndWhenItsBoatsAreBackInTheWater) {
    loadBank();
    KyBoatEntity* ai = add(false);
    KyBoatEntity* human = add(true);
    ASSERT_TRUE(human->isLocalHuman());
    // Both boats are out of the water, so the AI boat is turned down for its driver and not for
    // the state of its hull.
    ai->getHull().touchingWater = false;
    human->getHull().touchingWater = false;

    manager->startSoaringSfx(ai, "Boat/Soaring");
    manager->startSoaringSfx(human, "");
    EXPECT_TRUE(manager->getSoaringSounds().empty()) << "no local human or no name: nothing";

    // The name is given without its "event:/" prefix, and the manager finds "event:/Boat/Soaring"
    // in the bank.
    manager->startSoaringSfx(human, "Boat/Soaring");
    manager->startSoaringSfx(human, "Boat/Soaring");
    ASSERT_NE(entry("Boat/Soaring"), nullptr);
    EXPECT_EQ(entry("Boat/Soaring")->boats.size(), 2u) << "listed per start";
    EXPECT_EQ(playing(), 1) << "one sound per name";

    human->getHull().touchingWater = true;
    // The two ticks straddle the one-second hold: 0.6 s is too early even though the boat is in
    // the water, and 1.2 s is past it.
    manager->tickViewports(0.6f);
    EXPECT_EQ(entry("Boat/Soaring")->boats.size(), 2u) << "kept for a second after a start";
    manager->tickViewports(0.6f);
    EXPECT_TRUE(entry("Boat/Soaring")->boats.empty()) << "back in the water after a second";
    EXPECT_EQ(entry("Boat/Soaring")->sound.getInstance(), nullptr);
    EXPECT_EQ(playing(), 0);

    // A boat still soaring keeps the sound; leaving play drops it, and the
    // empty entry ends its sound but stays.
    human->getHull().touchingWater = false;
    manager->startSoaringSfx(human, "Boat/Soaring");
    // Two seconds is well past the hold, so it is the hull being out of the water that keeps the
    // boat listed.
    manager->tickViewports(2.0f);
    EXPECT_EQ(entry("Boat/Soaring")->boats.size(), 1u);
    manager->removeBoat(human);
    ASSERT_NE(entry("Boat/Soaring"), nullptr);
    EXPECT_TRUE(entry("Boat/Soaring")->boats.empty());
    EXPECT_EQ(playing(), 0);

    // A name with no event keeps its entry and list, silently.
    manager->addBoat(human);
    manager->startSoaringSfx(human, "Boat/Missing");
    ASSERT_NE(entry("Boat/Missing"), nullptr);
    EXPECT_EQ(entry("Boat/Missing")->boats.size(), 1u);
    EXPECT_EQ(entry("Boat/Missing")->sound.getInstance(), nullptr);
}

TEST_F(KyBoatManagerSoundsTest, AShaderDetailChangeRepaintsEveryBoatOnceAtTheNextViewportsTick) {
    KyScopedComponent<KyConfigManager> config;
    config.create();
    config->initFromData(parse(R"({"Parameters": [{"Name": "Gfx/ShaderLOD", "Type": "Int", "Default": 1,
        "Min": 0, "Max": 2, "Step": 1}]})"),
                         "");
    // The config exists before init(). It is also local to this test and is destroyed before the
    // fixture's manager, which is why release() must be called by hand at the end.
    ASSERT_TRUE(manager->init());
    KyBoatEntity* a = add(true);
    KyBoatEntity* b = add(false);
    const KyColor red{200, 20, 20, 255}, blue{20, 20, 200, 255};
    // Writing paintColors changes the stored choice alone. getPaintColor() returns what was last
    // painted, so the two differ until a repaint.
    a->paintColors[0] = red;
    b->paintColors[0] = blue;
    manager->tickViewports(0.1f);
    EXPECT_NE(a->getPaintColor(0), red) << "no change, no repaint";

    config->setInt("Gfx/ShaderLOD", 2);
    config->notifyChanges();
    EXPECT_TRUE(manager->isRepaintPending());
    EXPECT_NE(a->getPaintColor(0), red) << "not before the tick";
    // The tick paints all boats and clears the pending flag, which is why the later change to
    // paintColors stays unpainted.
    manager->tickViewports(0.1f);
    EXPECT_EQ(a->getPaintColor(0), red);
    EXPECT_EQ(b->getPaintColor(0), blue);
    EXPECT_FALSE(manager->isRepaintPending());

    a->paintColors[0] = blue;
    manager->tickViewports(0.1f);
    EXPECT_EQ(a->getPaintColor(0), red) << "once";
    // The value is still 2, so announcing it again must not set the pending flag.
    config->notifyChanges();
    manager->tickViewports(0.1f);
    EXPECT_EQ(a->getPaintColor(0), red) << "the same value again is no change";
    manager->release();
}

TEST_F(KyBoatManagerSoundsTest, TheFrontEndCameraTakesTheGamesFieldOfViewAndTheFrontEndDistances) {
    KyScopedComponent<KyViewportManager> viewports;
    viewports.create();
    viewports->setViewportCount(1);
    ASSERT_TRUE(manager->init());  // without the constants: 60 degrees, 0.5 m to 2 km
    // The tick hands the projection to the screen camera, so the camera is compared after it. The
    // angle is in radians: 60 * pi / 180 = 1.0471976.
    manager->tickViewports(0.1f);
    const KyCamera& camera = viewports->getScreenCamera();
    EXPECT_NEAR(camera.getFovV(), manager->getVerticalFov(), 1e-6f);
    EXPECT_NEAR(manager->getVerticalFov(), 1.0471976f, 1e-6f);
    EXPECT_FLOAT_EQ(camera.getNear(), manager->getFrontEndNear());
    EXPECT_FLOAT_EQ(camera.getFar(), manager->getFrontEndFar());
    manager->release();
}

TEST_F(KyBoatManagerSoundsTest, TheBoostStartNoticeReachesTheNearestSlot) {
    // The hook is shared by the whole test program. Taking it by reference replaces the real one,
    // and the saved copy has to go back at the end or later tests would search through this test's
    // manager.
    auto& hook = KyBoatEntity::hooks().findNearestGridPosition;
    const auto saved = hook.get();
    hook = [](const KyVector3& p) -> KyEntity* { return KyBoatManager::instance()->findNearestGridPosition(p); };
    // Counts the notices it receives. The handler captures this, so the slot has to outlive any
    // notice sent to it.
    struct KyNoticeSlot : KyGridPositionEntity {
        explicit KyNoticeSlot(const char* name, float x) {
            setName(name);
            KyMatrix m = KyMatrix::kIdentity;
            m.setTranslation(KyVector3(x, 0.0f, 0.0f));
            getTransform()->setWorldTransform(m, false);
            getEventMap().registerHandler("OnBoostStart", [this](const KyParams&) { ++heard; });
        }
        int heard = 0;
    };
    KyBoatEntity* boat = add(true);
    boat->notifyBoostStart();  // no slots: nothing, and no failure

    auto* left = new KyNoticeSlot("Grid1", -3.0f);
    auto* right = new KyNoticeSlot("Grid2", 8.0f);
    auto* trial = new KyNoticeSlot("Trial", 3.0f);
    manager->addGridPosition(left);
    manager->addGridPosition(right);
    // The boat was never moved from the origin, so the slots lie 3 m and 8 m away and the notice
    // goes to the left one.
    boat->notifyBoostStart();
    EXPECT_EQ(left->heard, 1);
    EXPECT_EQ(right->heard, 0);
    manager->setTimeTrialPosition(trial);
    boat->notifyBoostStart();
    EXPECT_EQ(trial->heard, 1) << "the time-trial slot comes first at the same distance";
    EXPECT_EQ(left->heard, 1);

    // The manager lets go of the slots before the last references are dropped, so it is not left
    // pointing at deleted entities.
    manager->setTimeTrialPosition(nullptr);
    manager->removeGridPosition(left);
    manager->removeGridPosition(right);
    for (KyNoticeSlot* s : {left, right, trial}) s->removeRef();
    // The test uses EXPECT and no ASSERT, so a failed check still reaches this line.
    hook = saved;
}
