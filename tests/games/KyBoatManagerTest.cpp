// The boats' registry: lists by kind, which boat each viewport follows and
// who carries the local-human flag, removal clearing every target, and the
// cinematic camera taking every viewport.
#include "KyBoatDriver.h"
#include "KyBoatEntity.h"
#include "KyBoatManager.h"
#include "KyEventManager.h"
#include "KyGridPositionEntity.h"
#include "KyTransformComponent.h"
#include "KyParams.h"
#include "KyScopedComponent.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {
// Exercises the manager's bookkeeping without a race, a window or a config. Each boat gets a
// driver that answers the kind questions from one Kind value, and those answers decide which list
// the boat joins and whether a viewport follows it. Adding and removing boats reassigns the
// viewports at once, so the tests read the targets straight afterwards with no tick between.
// Camera changes arrive as broadcast events instead of calls.
enum class Kind { LocalHuman, Ai, Remote, Nuisance };

// Remote answers yes to isHuman() but no to isLocal(), so code that asks about humans alone would
// wrongly give it a viewport. Nuisance answers yes to its own question and no to the rest.
class KindDriver final : public KyBoatDriver {
public:
    KindDriver(KyBoatEntity& boat, Kind kind) : KyBoatDriver(boat), m_kind(kind) {}
    void tick(float) override {}
    bool isHuman() const override { return m_kind == Kind::LocalHuman || m_kind == Kind::Remote; }
    bool isLocal() const override { return m_kind == Kind::LocalHuman; }
    bool isAi() const override { return m_kind == Kind::Ai; }
    bool isRemote() const override { return m_kind == Kind::Remote; }
    bool isNuisance() const override { return m_kind == Kind::Nuisance; }

private:
    Kind m_kind;
};

class KyBoatManagerTest : public ::testing::Test {
protected:
    // Builds a boat that the manager does not know yet. The driver must be in place before
    // addBoat() asks for its kind.
    KyBoatEntity* make(Kind kind) {
        boats.push_back(std::make_unique<KyBoatEntity>());
        KyBoatEntity* b = boats.back().get();
        b->setDriver(std::make_unique<KindDriver>(*b, kind));
        return b;
    }
    KyBoatEntity* add(Kind kind) {
        KyBoatEntity* b = make(kind);
        manager->addBoat(b);
        return b;
    }
    // The result says whether a viewport follows the boat, and v is meaningful just when it is
    // true.
    bool viewportOf(const KyBoatEntity* b, int32_t& v) const { return manager->getCameraViewport(b, v); }

    // The event manager is built first because the boat manager listens to it. No test here calls
    // init(), yet the cinematic events arrive, so the listening starts when the manager is
    // created.
    KyScopedComponent<KyEventManager> events{std::in_place};
    KyScopedComponent<KyBoatManager> manager{std::in_place};
    std::vector<std::unique_ptr<KyBoatEntity>> boats;
};
}  // namespace

TEST_F(KyBoatManagerTest, SplitScreenFollowsTheLocalHumansInOrder) {
    KyBoatEntity* ai1 = add(Kind::Ai);
    KyBoatEntity* first = add(Kind::LocalHuman);
    KyBoatEntity* ai2 = add(Kind::Ai);
    KyBoatEntity* second = add(Kind::LocalHuman);
    EXPECT_EQ(manager->getViewportTarget(0), first);
    // The viewport number counts local humans, not boats: this one was added fourth but is the
    // second human, so it gets viewport 1.
    EXPECT_EQ(manager->getViewportTarget(1), second);
    // A viewport without a local human stays empty once there is at least one; the AI boats do not
    // fill it.
    EXPECT_EQ(manager->getViewportTarget(2), nullptr);
    EXPECT_TRUE(first->isLocalHuman());
    EXPECT_TRUE(second->isLocalHuman());
    EXPECT_FALSE(ai1->isLocalHuman());
    EXPECT_FALSE(ai2->isLocalHuman());
    EXPECT_EQ(manager->getAiBoats(), (std::vector<KyBoatEntity*>{ai1, ai2}));
    EXPECT_EQ(manager->getBoats().size(), 4u);
    int32_t v = -1;
    ASSERT_TRUE(viewportOf(second, v));
    EXPECT_EQ(v, 1);
    EXPECT_FALSE(viewportOf(ai1, v));
}

TEST_F(KyBoatManagerTest, WithoutALocalHumanViewportZeroFollowsTheLastBoat) {
    KyBoatEntity* a = add(Kind::Ai);
    KyBoatEntity* remote = add(Kind::Remote);
    KyBoatEntity* nuisance = add(Kind::Nuisance);
    KyBoatEntity* last = add(Kind::Ai);
    EXPECT_EQ(manager->getViewportTarget(0), last);
    // The flag comes from being followed by a viewport and not from the driver, so here an AI boat
    // carries it.
    EXPECT_TRUE(last->isLocalHuman());
    EXPECT_FALSE(a->isLocalHuman());
    EXPECT_FALSE(remote->isLocalHuman());
    EXPECT_EQ(manager->getRemoteBoats(), std::vector<KyBoatEntity*>{remote});
    EXPECT_TRUE(manager->getLocalHumanBoats().empty()) << "a remote human is not local";
    EXPECT_EQ(manager->getNuisanceBoats(), std::vector<KyBoatEntity*>{nuisance});
    EXPECT_EQ(manager->getBoats(), (std::vector<KyBoatEntity*>{a, remote, last})) << "nuisance boats race nowhere";

    // The next choice is the last boat still in the main list, which is now a, remote. The
    // nuisance boat was added later but is not in that list, so it is passed over.
    manager->removeBoat(last);
    EXPECT_EQ(manager->getViewportTarget(0), remote);
    EXPECT_TRUE(remote->isLocalHuman());
}

TEST_F(KyBoatManagerTest, RemovingABoatClearsItFromEveryViewport) {
    KyBoatEntity* first = add(Kind::LocalHuman);
    KyBoatEntity* second = add(Kind::LocalHuman);
    ASSERT_EQ(manager->getViewportTarget(1), second);
    // The remaining human keeps viewport 0, and viewport 1 is emptied without falling back to
    // another boat.
    manager->removeBoat(second);
    EXPECT_EQ(manager->getViewportTarget(0), first);
    EXPECT_EQ(manager->getViewportTarget(1), nullptr) << "no target keeps a boat that left";
    int32_t v = -1;
    EXPECT_FALSE(viewportOf(second, v));
    manager->removeBoat(first);
    for (int32_t i = 0; i < KyBoatManager::kMaxViewports; ++i) EXPECT_EQ(manager->getViewportTarget(i), nullptr);
    EXPECT_TRUE(manager->getBoats().empty());
}

TEST_F(KyBoatManagerTest, TheCinematicCameraTakesEveryViewport) {
    KyBoatEntity* human = add(Kind::LocalHuman);
    int32_t v = -1;
    ASSERT_TRUE(viewportOf(human, v));
    // While the cinematic camera plays, no boat counts as having a camera, even though its
    // viewport target was assigned before.
    events->broadcast("OnCinematicCameraStart", KyParams());
    EXPECT_TRUE(manager->isCinematicCameraPlaying());
    EXPECT_FALSE(viewportOf(human, v));

    // The values are read by position: eye, rotation and velocity as vectors, then floats among
    // which the second is the far distance. Changing this order would fill the camera with the
    // wrong values without any error.
    KyParams update;
    update.addVector3(KyVector3(1.0f, 2.0f, 3.0f));
    update.addVector3(KyVector3(0.0f, 0.0f, 0.0f));
    update.addVector3(KyVector3(0.0f, 5.0f, 0.0f));
    update.addFloat(0.5f);
    update.addFloat(800.0f);
    update.addFloat(0.8f);
    update.addFloat(0.0f);
    update.addFloat(0.0f);
    events->broadcast("OnCinematicCameraUpdate", update);
    const KyCamera& camera = manager->getCinematicCamera();
    EXPECT_FLOAT_EQ(camera.getEye().y, 2.0f);
    // With no rotation the Y axis is the view direction, so the target is one metre beyond the
    // eye: 2 + 1 = 3.
    EXPECT_FLOAT_EQ(camera.getTarget().y, 3.0f) << "looks along the rotation's Y axis";
    EXPECT_FLOAT_EQ(camera.getFar(), 800.0f);
    EXPECT_FLOAT_EQ(camera.getVelocity().y, 5.0f);

    events->broadcast("OnCinematicCameraStop", KyParams());
    // Stopping gives the viewport back to the boat it followed before, with no need to add the
    // boat again.
    EXPECT_TRUE(viewportOf(human, v));
    EXPECT_EQ(v, 0);
}

TEST_F(KyBoatManagerTest, TheNearestGridSlotPrefersTheTimeTrialThenTheFirstName) {
    // Makes a named slot at a position. The entity is created with new, so the test holds a
    // reference that it must drop at the end.
    auto slot = [](const char* name, const KyVector3& at) {
        auto* e = new KyGridPositionEntity();
        e->setName(name);
        KyMatrix m = KyMatrix::kIdentity;
        m.setTranslation(at);
        e->getTransform()->setWorldTransform(m, false);
        return e;
    };
    EXPECT_EQ(manager->findNearestGridPosition(KyVector3()), nullptr);
    KyGridPositionEntity* b = slot("Grid2", KyVector3(5.0f, 0.0f, 0.0f));
    KyGridPositionEntity* a = slot("Grid1", KyVector3(-5.0f, 0.0f, 0.0f));
    // This name sorts before the others but lies 50 m away, which shows that distance is compared
    // first and the name merely settles ties.
    KyGridPositionEntity* far = slot("Grid0", KyVector3(50.0f, 0.0f, 0.0f));
    KyGridPositionEntity* trial = slot("Trial", KyVector3(0.0f, 5.0f, 0.0f));
    // Grid2 is added before Grid1, so the tie cannot be won by order of adding. Both lie 5 m from
    // the origin.
    manager->addGridPosition(b);
    manager->addGridPosition(a);
    manager->addGridPosition(far);
    EXPECT_EQ(manager->findNearestGridPosition(KyVector3()), a) << "equal distances: the first name";
    manager->setTimeTrialPosition(trial);
    EXPECT_EQ(manager->findNearestGridPosition(KyVector3()), trial) << "the time-trial slot at the same distance";
    // Seen from x = 40 the far slot is 10 m away, Grid2 35 m and the time-trial slot about 40 m,
    // so preference does not outweigh distance.
    EXPECT_EQ(manager->findNearestGridPosition(KyVector3(40.0f, 0.0f, 0.0f)), far);
    // The time-trial slot is held separately from the list, so it has its own way of being cleared
    // before its reference is dropped.
    manager->setTimeTrialPosition(nullptr);
    for (KyGridPositionEntity* e : {a, b, far}) manager->removeGridPosition(e);
    for (KyGridPositionEntity* e : {a, b, far, trial}) e->removeRef();
}
