// Real boats in cinematics: the boat a game-boat layer makes (its name, its
// cinematic driver, its disable count, its constraint) and gives back, the
// podium's choice of boat, "Play Anim" and "Interp To Start", and the
// cinematic driver's queue.
#include "KyBoatEntity.h"
#include "KyBoatManager.h"
#include "KyCinematic.h"
#include "KyCinematicDriver.h"
#include "KyCinematicTestFactory.h"
#include "KyCinematicGameBoat.h"
#include "KyCinematicGameBoatPlayAnim.h"
#include "KyCinematicLerpToStartTrack.h"
#include "KyCinematicPodiumBoat.h"
#include "KyDynamics.h"
#include "KyFastContainerData.h"
#include "KyFrameManagers.h"
#include "KyJsonContainer.h"
#include "KyMathUtil.h"
#include "KyParseJson.h"
#include "KyRand.h"
#include "KyScopedComponent.h"
#include "KyTimelineTransformLayer.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofConstraint.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {
// Game-boat layers make real boat entities when a cinematic starts and give them up when it stops,
// and these tests check the boat in between. The fixture points the entity hooks at the small
// functions here, so a layer's request for a "KyBoatEntity" gets one and any other type gets null.
// It also runs a dynamics world and a boat manager, and load() builds a cinematic of one layer at
// a known place. The tests without the fixture call the choosing, table, interpolation and
// blending functions directly with hand-made data.
KyEntity* makeGameBoatEntity(const char* type) {
    return std::strcmp(type, "KyBoatEntity") == 0 ? new KyBoatEntity() : nullptr;
}
// The hooks are plain function pointers without a context, so these two go through the manager's
// instance and may run only while it exists.
void listBoat(KyBoatEntity& boat) { KyBoatManager::instance()->addBoat(&boat); }
void unlistBoat(KyBoatEntity& boat) { KyBoatManager::instance()->removeBoat(&boat); }

class KyCinematicGameBoatPlay : public ::testing::Test {
protected:
    void SetUp() override {
        dynamics.create();
        dynamics->init(false, 6, 1.0f / 90.0f);
        boats.create()->init();
        // The hooks go in last, once the boat manager that listBoat and unlistBoat need has been
        // created.
        KyEntity::hooks().createEntity = &makeGameBoatEntity;
        KyBoatEntity::hooks().enteredPlay = &listBoat;
        KyBoatEntity::hooks().leftPlay = &unlistBoat;
    }
    void TearDown() override {
        // The cinematic stops while the hooks are still set, since stopping gives its boat back
        // and leaving play may call unlistBoat.
        if (cinematic) {
            cinematic->stop();
            cinematic->removeRef();
        }
        // Hooks are shared by the whole process, so they would carry over into the next test,
        // whose boat manager is a different one.
        KyEntity::hooks().createEntity = nullptr;
        KyBoatEntity::hooks().enteredPlay = nullptr;
        KyBoatEntity::hooks().leftPlay = nullptr;
    }

    // A cinematic with one layer of `type`, its properties `properties`,
    // placed at (10, 20, 0) facing 90 degrees left, and optional tracks.
    KyCinematicGameBoat* load(const std::string& type, const std::string& name, const std::string& properties,
                              const std::string& tracks = "") {
        const std::string json = R"({"Total Time": 5.0, "Layers": [{"LayerType": ")" + type + R"(", "Name": ")" +
                                 name + R"(")" + (properties.empty() ? "" : ", " + properties) + R"(, "Tracks": [
            {"TrackType": "KyTimelinePositionTrack", "Keys": [{"KeyType": "KyTimelinePositionKey", "Time": 0.0,
              "Pos X": 10.0, "Pos Y": 20.0, "Pos Z": 0.0}]},
            {"TrackType": "KyTimelineRotationTrack", "Keys": [{"KeyType": "KyTimelineRotationKey", "Time": 0.0,
              "Rot X": 0.0, "Rot Y": 0.0, "Rot Z": 90.0}]})" +
                                 tracks + "]}]}";
        data = std::make_unique<KyFastContainerData>(parse(json.c_str()));
        cinematic = new KyCinematic();
        cinematic->load(data->getRoot());
        // An ASSERT would need a function returning void, so this only records the failure, and
        // the empty case returns null for the caller to check.
        EXPECT_EQ(cinematic->getLayers().size(), 1u) << json;
        return cinematic->getLayers().empty() ? nullptr
                                              : static_cast<KyCinematicGameBoat*>(cinematic->getLayers().front());
    }

    KyFrameManagers managers;
    KyCinematicTestFactory factory;
    KyScopedComponent<KyDynamics> dynamics;
    KyScopedComponent<KyBoatManager> boats;
    std::unique_ptr<KyFastContainerData> data;
    KyCinematic* cinematic = nullptr;
};
}  // namespace

TEST_F(KyCinematicGameBoatPlay, AnOpponentBoatIsMadeHeldAndGivenBack) {
    KyCinematicGameBoat* layer = load("KyCinematicOpponentBoat", "Winner", R"("Opponent": "Racer1")");
    ASSERT_NE(layer, nullptr);
    // Loading only describes the boat. It is made by start().
    EXPECT_EQ(layer->getBoat(), nullptr);
    cinematic->start();
    KyBoatEntity* boat = layer->getBoat();
    ASSERT_NE(boat, nullptr);
    EXPECT_EQ(boat->getName(), "CineBoat_Winner");
    EXPECT_EQ(boat->driverType, "Cinematic");
    EXPECT_EQ(boat->opponentName, "Racer1");
    ASSERT_NE(boat->getDriver(), nullptr);
    EXPECT_TRUE(boat->getDriver()->isCinematic());
    EXPECT_FALSE(boat->isRefused());
    EXPECT_TRUE(boat->isInPlay());
    EXPECT_EQ(boat->race.disableCount, 1);
    EXPECT_EQ(boat->getThrottle(), 0.0f);
    // In play, but never one of the race's boats.
    EXPECT_TRUE(boats->getBoats().empty());
    EXPECT_NE(boat->getLongNameHash(), 0x811c9dc5u);

    btGeneric6DofConstraint* c = layer->getConstraint();
    ASSERT_NE(c, nullptr);
    btVector3 lower, upper;
    c->getAngularLowerLimit(lower);
    c->getAngularUpperLimit(upper);
    // Bullet takes these limits in radians, so the boat may pitch and roll about 99 degrees either
    // way.
    EXPECT_NEAR(lower.x(), -1.7319632f, 1e-5f);
    EXPECT_NEAR(lower.y(), -1.7319632f, 1e-5f);
    EXPECT_NEAR(upper.x(), 1.7319632f, 1e-5f);
    EXPECT_NEAR(upper.y(), 1.7319632f, 1e-5f);
    // In this constraint an axis whose lower and upper limits are equal is locked, here at zero.
    // The sideways axes below are held the same way, while the vertical one gets a range too wide
    // to matter.
    EXPECT_EQ(lower.z(), 0.0f);  // the heading is locked
    EXPECT_EQ(upper.z(), 0.0f);
    c->getLinearLowerLimit(lower);
    c->getLinearUpperLimit(upper);
    EXPECT_EQ(lower.x(), 0.0f);
    EXPECT_EQ(upper.y(), 0.0f);
    EXPECT_LT(lower.z(), -1e30f);  // free up and down
    EXPECT_GT(upper.z(), 1e30f);
    // The world frame is the layer's transform, in the boat: the identity.
    const btTransform& world = c->getFrameOffsetB();
    EXPECT_NEAR(world.getOrigin().x(), 10.0f, 1e-4f);
    EXPECT_NEAR(world.getOrigin().y(), 20.0f, 1e-4f);
    // Local y is forward, and the layer's 90 degree turn about z takes (0, 1, 0) to (-1, 0, 0).
    const btVector3 forward = world.getBasis() * btVector3(0, 1, 0);
    EXPECT_NEAR(forward.x(), -1.0f, 1e-4f);
    EXPECT_NEAR(boat->getModelTransform().getTranslation().x, 10.0f, 1e-4f);

    cinematic->stop();
    EXPECT_EQ(layer->getBoat(), nullptr);
    EXPECT_EQ(layer->getConstraint(), nullptr);
    // A second run makes a boat of its own again.
    cinematic->start();
    ASSERT_NE(layer->getBoat(), nullptr);
    // The count is 1 and not 2 because the new boat starts its own count.
    EXPECT_EQ(layer->getBoat()->race.disableCount, 1);
}

// "CineBoat_" takes 9 bytes, so 54 are left for the layer's name: 9 + 54 = 63, which leaves one of
// 64 for a terminator. The 54 letter name fits whole and the 80 letter one is cut to 54.
TEST_F(KyCinematicGameBoatPlay, BoatNamesStayBelowSixtyFourBytes) {
    const struct {
        std::string layer, boat;
    } cases[] = {
        {"P1", "CineBoat_P1"},
        {std::string(54, 'a'), "CineBoat_" + std::string(54, 'a')},
        {std::string(80, 'b'), "CineBoat_" + std::string(54, 'b')},
    };
    for (const auto& c : cases) EXPECT_EQ(KyCinematicGameBoat::boatName(c.layer), c.boat) << c.layer;
}

// With no boat to be had, each of the three layer types must still start, advance and stop, and a
// bone lookup answers -1.
TEST_F(KyCinematicGameBoatPlay, WithoutDataTheLayerStaysEmpty) {
    for (const char* type : {"KyCinematicOpponentBoat", "KyCinematicPlayerBoat", "KyCinematicPodiumBoat"}) {
        KyCinematicGameBoat* layer = load(type, "Empty", R"("Opponent": "", "Place": 1)");
        ASSERT_NE(layer, nullptr);
        cinematic->start();
        EXPECT_EQ(layer->getBoat(), nullptr) << type;
        EXPECT_EQ(layer->findBone("Root"), -1);
        cinematic->advance(1.0f);
        cinematic->stop();
        // load() would overwrite the pointer on the next round, so the cinematic is released here,
        // and clearing the pointer keeps TearDown from releasing the last one again.
        cinematic->removeRef();
        cinematic = nullptr;
    }
}

TEST_F(KyCinematicGameBoatPlay, PlayAnimQueuesOnTheBoatsDriver) {
    KyCinematicGameBoat* layer = load("KyCinematicOpponentBoat", "Winner", R"("Opponent": "Racer1")", R"(,
        {"TrackType": "KyTimelineNoteTrack", "Keys": [{"KeyType": "KyCinematicGameBoatPlayAnim", "Time": 1.0,
          "Duration": 2.0, "Blend In Time": 0.5, "Anim 3": "Driver/Win"}]})");
    ASSERT_NE(layer, nullptr);
    cinematic->start();
    ASSERT_NE(layer->getBoat(), nullptr);
    // The dynamic cast checks that the boat really got a cinematic driver, the only kind here with
    // a queue to look at.
    auto* driver = dynamic_cast<KyCinematicDriver*>(layer->getBoat()->getDriver());
    ASSERT_NE(driver, nullptr);
    EXPECT_TRUE(driver->getQueue().empty());
    // Just past the key at 1.0 s, so it has fired once. Only one animation is named, which makes
    // the random choice certain.
    cinematic->advance(1.1f);
    ASSERT_EQ(driver->getQueue().size(), 1u);
    EXPECT_EQ(driver->getQueue().front().name, "Driver/Win");
    EXPECT_FLOAT_EQ(driver->getQueue().front().duration, 2.0f);
    EXPECT_FLOAT_EQ(driver->getQueue().front().blendIn, 0.5f);
}

TEST(KyCinematicPlayAnim, ChoosesAmongTheNamesGiven) {
    KyCinematicGameBoatPlayAnim key;
    // The state of the shared random generator is kept to show that a choice among no names
    // doesn't advance it and so can't shift later random results.
    const int32_t state = KyRand::global().getState();
    EXPECT_EQ(key.chooseAnimation(), "");
    EXPECT_EQ(KyRand::global().getState(), state);  // no names: no draw
    // The names may have gaps: the four empty slots before this one must never be chosen.
    key.anims[4] = "Clip5";
    for (int i = 0; i < 20; ++i) EXPECT_EQ(key.chooseAnimation(), "Clip5");
    key.anims[1] = "Clip2";
    bool seen[2] = {};
    // If both names are equally likely, the chance that 200 draws miss one of them is about 1 in
    // 2^199.
    for (int i = 0; i < 200; ++i) {
        const std::string a = key.chooseAnimation();
        ASSERT_TRUE(a == "Clip2" || a == "Clip5") << a;
        // The comparison is the index: 0 for "Clip2", 1 for "Clip5".
        seen[a == "Clip5"] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1]);
    key.fire();  // on no layer: nothing
}

// With up to one human the boat is picked by race.place, with two or more by race.rank. Asking for
// 1 thus finds boat 1 for one human, whose place is 1, but boat 0 for two, whose rank is 1. A
// place that no boat holds, such as 4 or 0, gives null.
TEST(KyCinematicPodium, PicksByPlaceOrBySplitScreenStanding) {
    std::vector<std::unique_ptr<KyBoatEntity>> owned;
    std::vector<KyBoatEntity*> list;
    // (place, standing) of three boats.
    const int rows[][2] = {{2, 1}, {1, 3}, {3, 2}};
    for (const auto& r : rows) {
        owned.push_back(std::make_unique<KyBoatEntity>());
        owned.back()->race.place = r[0];
        owned.back()->race.rank = r[1];
        // The list holds plain pointers into owned. They stay good as owned grows, because the
        // boats themselves don't move, and both keep the order of rows that expected counts in.
        list.push_back(owned.back().get());
    }
    const struct {
        int humans, place, expected;  // index into the boats, -1: none
    } cases[] = {{1, 1, 1}, {1, 2, 0}, {0, 3, 2}, {2, 1, 0}, {2, 2, 2}, {4, 3, 1}, {1, 4, -1}, {2, 0, -1}};
    for (const auto& c : cases) {
        KyBoatEntity* found = KyCinematicPodiumBoat::findBoatAtPlace(list, c.humans, c.place);
        EXPECT_EQ(found, c.expected < 0 ? nullptr : list[size_t(c.expected)]) << c.humans << " " << c.place;
    }
}

// Rank 1 appears twice and the later row wins, so "Second" is expected with its level of 3.5. Rank
// 2 is the player's row and needs a player boat to name a hull; without one it gives nothing, just
// like the nameless opponent of rank 3 and the absent rank 4.
TEST(KyCinematicPodium, AChampionshipTakesTheLastRowOfTheRank) {
    const KyJsonContainer table = parse(R"([
        {"Rank": 1, "Opponent": "First", "StatLevel": 2.0},
        {"Rank": 2, "Player": true},
        {"Rank": 1, "Opponent": "Second", "StatLevel": 3.5},
        {"Rank": 3, "Opponent": ""}])");
    KyBoatEntity player;
    player.boatName = "PlayerHull";
    const struct {
        int place;
        const KyBoatEntity* player;
        const char* opponent;  // null: the player's boat, "": nothing
        const char* boat;
    } cases[] = {
        {1, &player, "Second", nullptr},
        {2, &player, nullptr, "PlayerHull"},
        {2, nullptr, "", nullptr},
        {3, &player, "", nullptr},
        {4, &player, "", nullptr},
    };
    for (const auto& c : cases) {
        // Starts afresh for each case, because an untouched container is how fillFromTable says
        // that it found nothing.
        KyJsonContainer data;
        KyCinematicPodiumBoat::fillFromTable(table, c.place, c.player, data);
        const bool none = c.opponent && !*c.opponent;
        EXPECT_EQ(data.getType() == KyJsonContainer::kObject, !none) << c.place;
        if (none) continue;
        std::string value;
        if (c.opponent) {
            EXPECT_TRUE(data["Properties"]["OpponentName"].getValue(value));
            EXPECT_EQ(value, c.opponent);
            float level = 0.0f;
            // The row's "StatLevel" comes out under "Accel".
            EXPECT_TRUE(data["Properties"]["Accel"].getValue(level));
            EXPECT_FLOAT_EQ(level, 3.5f);
        } else {
            EXPECT_TRUE(data["Properties"]["Boat"].getValue(value));
            EXPECT_EQ(value, c.boat);
        }
    }
}

// Only the two ends of the interpolation are checked: at 0 the layer keeps its own position and
// turn, at 1 it has those of the camera.
TEST(KyCinematicLerpToStart, ZeroLeavesTheLayerOneReachesTheCamera) {
    KyMatrix camera = KyMathUtil::eulerAnglesToMatrix(KyVector3(0.1f, 0.0f, 1.2f));
    camera.setTranslation(KyVector3(5.0f, -3.0f, 2.0f));
    const KyVector3 start(1.0f, 2.0f, 3.0f), turn(0.0f, 0.0f, -0.5f);
    for (float v : {0.0f, 1.0f}) {
        KyTimelineTransformLayer layer;
        layer.setPositionAndVelocity(start, KyVector3());
        layer.setRotationAndAngularVelocity(turn, KyVector3());
        KyCinematicLerpToStartTrack::apply(layer, camera, v, 2.0f);
        // Rotations are compared as matrices since different Euler angles can describe the same
        // turn.
        const KyMatrix got = KyMathUtil::eulerAnglesToMatrix(layer.getRotation());
        const KyMatrix want = v == 0.0f ? KyMathUtil::eulerAnglesToMatrix(turn) : camera;
        const KyVector3 p = v == 0.0f ? start : camera.getTranslation();
        EXPECT_NEAR(layer.getPosition().x, p.x, 1e-5f) << v;
        EXPECT_NEAR(layer.getPosition().y, p.y, 1e-5f) << v;
        EXPECT_NEAR(layer.getPosition().z, p.z, 1e-5f) << v;
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(got.m[r][k], want.m[r][k], 1e-4f) << v << " " << r << k;
        // The rate carries the distance left: none once there.
        const KyVector3 left = camera.getTranslation() - layer.getPosition();
        // The 2 is the rate passed to apply(). At 0 the distance left in x is 5 - 1 = 4, so the
        // velocity is 8; at 1 nothing is left and it is 0.
        EXPECT_NEAR(layer.getLinearVelocity().x, left.x * 2.0f, 1e-5f) << v;
    }
}

TEST(KyCinematicDriverQueue, BlendsInAndOutOverTheRequest) {
    const struct {
        float t, duration, in, out, weight;
    } cases[] = {
        {0.0f, 2.0f, 0.0f, 0.0f, 1.0f},  {0.25f, 2.0f, 0.5f, 0.0f, 0.5f}, {1.0f, 2.0f, 0.5f, 0.5f, 1.0f},
        {1.75f, 2.0f, 0.5f, 0.5f, 0.5f}, {2.0f, 2.0f, 0.5f, 0.5f, 0.0f},  {-1.0f, 2.0f, 0.5f, 0.0f, 0.0f},
        {3.0f, 2.0f, 0.0f, 0.0f, 1.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(KyCinematicDriver::blendWeight(c.t, c.duration, c.in, c.out), c.weight) << c.t;
}
