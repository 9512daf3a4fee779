// Traffic along node paths stepped by hand: the pool's size limit, the
// weighted choice of types, populating a long path from a small pool,
// retirement at the path's end and paths too short for a spline.
#include "KyFastContainerData.h"
#include "KyGameUtil.h"
#include "KyParseJson.h"
#include "KyRand.h"
#include "KyScopedComponent.h"
#include "KyTrafficEntity.h"
#include "KyTrafficNodeEntity.h"
#include "KyTrafficVehicleEntity.h"
#include "Ky3dDrawComponent.h"
#include "KyTrafficModelSet.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Builds traffic entities from JSON made in the test and steps them with tickDecision at fixed
// times, so no real clock matters. The fixture seeds the global generator and sends child creation
// through createNodeOnly, which returns null for other types; TearDown releases what load made and
// puts the previous hook back. Vehicles pass between a free list and an active list, and the tests
// read both along with the spawn timer, the path and the spline.
KyEntity* createNodeOnly(const char* type) {
    return std::string(type) == "KyTrafficNodeEntity" ? new KyTrafficNodeEntity() : nullptr;
}

class KyTrafficEntityTest : public testing::Test {
protected:
    void SetUp() override {
        // A fixed seed makes the random choices the same on every run.
        KyRand::global().reseed(99);
        m_previousCreate = KyEntity::hooks().createEntity;
        KyEntity::hooks().createEntity = &createNodeOnly;
    }
    void TearDown() override {
        // load hands its entities to this list, so tests do not release them themselves. Release
        // comes before the hook is restored.
        for (KyEntity* e : m_entities) {
            e->preRelease();
            e->removeRef();
        }
        KyEntity::hooks().createEntity = m_previousCreate;
    }
    // A traffic entity whose project data holds nodes at `points` (named in
    // child order), loaded and post-loaded.
    KyTrafficEntity* load(const std::string& properties, const std::vector<KyVector3>& points) {
        auto* e = new KyTrafficEntity();
        e->setName("Traffic");
        std::string children;
        for (size_t i = 0; i < points.size(); ++i) {
            char name[16];
            // Two digits keep the order by name equal to the child order: Node02 sorts before
            // Node10, where Node2 would sort after it.
            std::snprintf(name, sizeof(name), "Node%02d", int(i));
            children += std::string(i ? ", " : "") + R"({"type": "KyTrafficNodeEntity", "name": ")" + name +
                        R"(", "data": {"Components": {"KyTransformComponent": {"Properties": {"Position": {"X": )" +
                        std::to_string(points[i].x) + R"(, "Y": )" + std::to_string(points[i].y) + R"(, "Z": )" +
                        std::to_string(points[i].z) + "}}}}}}";
        }
        const std::string json = "{\"Properties\": {" + properties + "}, \"ChildEntities\": [" + children + "]}";
        const KyFastContainerData data(parse(json.c_str()));
        // The order matters: the properties and child nodes are read first, and postLoad then has
        // them ready for the path, the pool and the first vehicles.
        e->load(data.getRoot());
        e->finishLoad(nullptr, 0x811c9dc5u);
        e->postLoad();
        m_entities.push_back(e);
        return e;
    }
    static std::vector<KyVector3> line(float length) { return {KyVector3(0, 0, 0), KyVector3(length, 0, 0)}; }

private:
    std::vector<KyEntity*> m_entities;
    KyHook<KyEntity*(const char*)> m_previousCreate{"test.previousCreate"};
};

// Ends in a comma and a space because further properties are always appended to it.
const char* const kOneType = R"("Vehicle Type 1": "Car", )";

TEST_F(KyTrafficEntityTest, VehicleCountIsCappedAndTheCapIsStored) {
    struct Case {
        int count, pool;
    };
    for (const Case c : {Case{100, 64}, Case{64, 64}, Case{3, 3}, Case{0, 0}, Case{-5, 0}}) {
        KyTrafficEntity* t = load(std::string(kOneType) + "\"Vehicle Count\": " + std::to_string(c.count), line(10));
        EXPECT_EQ(int(t->getVehicles().size()), c.pool) << c.count;
        // Only the upper limit is written back: 100 becomes 64, while -5 stays -5 beside an empty
        // pool.
        EXPECT_EQ(t->vehicleCount, c.count > 64 ? 64 : c.count) << "the property holds what is used";
    }
}

TEST_F(KyTrafficEntityTest, WeightsShareTheSpawnsAndUnusedTypesAreNeverLoaded) {
    KyTrafficEntity* t = load(R"("Vehicle Type 1": "Car", "Vehicle Type 2": "Van", "Vehicle Type 3": "Bus",
        "Vehicle Type 4": "Truck", "Vehicle Type 2 Weight": 0, "Vehicle Type 3 Weight": 0,
        "Vehicle Type 4 Weight": 3, "Vehicle Count": 1)", line(10));
    // Slots 0 and 3 carry weight and have a type set; the two with weight 0 have none, although
    // their types are named.
    EXPECT_NE(t->getTypeSet(0), nullptr);
    EXPECT_EQ(t->getTypeSet(1), nullptr);
    EXPECT_EQ(t->getTypeSet(2), nullptr);
    EXPECT_NE(t->getTypeSet(3), nullptr);
    int counts[4] = {};
    const int draws = 8000;
    // The weights add up to 1 + 3 = 4, type 1 having the default of 1, so draws from 0 to 4 cover
    // the whole range.
    for (int i = 0; i < draws; ++i) ++counts[t->pickSlot(KyRand::global().rand() * 4.0f)];
    // With 8000 draws the standard deviation of a share is about 0.005, so 0.02 leaves a margin of
    // four.
    EXPECT_NEAR(counts[0] / double(draws), 0.25, 0.02);
    EXPECT_NEAR(counts[3] / double(draws), 0.75, 0.02);
    EXPECT_EQ(counts[1] + counts[2], 0);
    EXPECT_EQ(t->pickSlot(0.0f), 0);
    // A zero draw never lands on a weightless slot ahead of a used one.
    t->typeWeights = {0.0f, 1.0f, 0.0f, 0.0f};
    EXPECT_EQ(t->pickSlot(0.0f), 1);
}

TEST_F(KyTrafficEntityTest, WithoutUsableTypesNothingSpawns) {
    // Two ways to have nothing to choose from: no type named, and a named type with weight 0.
    for (const char* types : {"", R"("Vehicle Type 1": "Car", "Vehicle Type 1 Weight": 0, )"}) {
        KyTrafficEntity* t = load(std::string(types) + "\"Vehicle Count\": 4", line(1000));
        // 600 steps of 0.1 s make a minute, ample time for a spawn if one were possible.
        for (int i = 0; i < 600; ++i) t->tickDecision(0.1f);
        EXPECT_TRUE(t->getActive().empty()) << types;
        // The pool is still made at its full size; its vehicles just stay free.
        EXPECT_EQ(t->getFree().size(), 4u);
    }
}

TEST_F(KyTrafficEntityTest, ASmallPoolFillsALongPathAndThenWaitsForARetirement) {
    KyTrafficEntity* t = load(std::string(kOneType) + R"("Vehicle Count": 3, "Min Spawn Dist": 10,
        "Max Spawn Dist": 10, "Vehicle Speed": 100)", line(100));
    // Loading already places vehicles along the path, 10 m apart at 0, 10 and 20, until the pool
    // of three is used up.
    ASSERT_EQ(t->getActive().size(), 3u);
    EXPECT_TRUE(t->getFree().empty());
    EXPECT_FLOAT_EQ(t->getActive()[0]->distance, 0.0f);
    EXPECT_FLOAT_EQ(t->getActive()[2]->distance, 20.0f) << "ordered by distance, smallest first";
    // Converts miles per hour to metres per second: 100 becomes 44.704, or 4.4704 m in each tick
    // of 0.1 s.
    const float speed = 100.0f * 0.44704f;
    // The spawn timer runs out long before the back vehicle reaches the end.
    for (float d = 20.0f; d + speed * 0.1f < 100.0f; d += speed * 0.1f) {
        t->tickDecision(0.1f);
        EXPECT_EQ(t->getActive().size(), 3u);
    }
    EXPECT_LE(t->getSpawnTimer(), 0.0f) << "the spawn waits, run out";
    t->tickDecision(0.1f);  // the back vehicle reaches the end and retires
    // The vehicle freed in this tick is not reused in the same tick, so the active count drops to
    // 2 first.
    EXPECT_EQ(t->getActive().size(), 2u);
    EXPECT_EQ(t->getFree().size(), 1u);
    t->tickDecision(0.1f);  // the waiting spawn takes it at once
    ASSERT_EQ(t->getActive().size(), 3u);
    // The new vehicle starts at 0 and already moves in the tick that spawns it, hence one step of
    // 4.4704 m. It sits at the front of the list as the smallest distance.
    EXPECT_NEAR(t->getActive()[0]->distance, speed * 0.1f, 1e-3f);
    // The spawn has set the timer again for the next gap.
    EXPECT_GT(t->getSpawnTimer(), 0.0f);
}

TEST_F(KyTrafficEntityTest, AVehicleRetiresOnTheTickItsDistanceReachesTheLength) {
    // 10 mph for 1 s is 4.4704 m: a path of exactly that length.
    KyTrafficEntity* t = load(std::string(kOneType) + R"("Vehicle Count": 1, "Vehicle Speed": 10,
        "Min Spawn Dist": 1000, "Max Spawn Dist": 1000)", line(4.4704f * 2.0f));
    // The path is two steps of 4.4704 m long, 8.9408 m in all. The spawn distance of 1000 m keeps
    // any second vehicle away.
    ASSERT_EQ(t->getActive().size(), 1u);
    t->tickDecision(1.0f);
    ASSERT_EQ(t->getActive().size(), 1u);
    const KyVector3 p = t->getActive()[0]->getMatrix().getTranslation();
    EXPECT_NEAR(p.x, 4.4704f, 1e-3f) << "it drives along the spline";
    EXPECT_NEAR(t->getActive()[0]->getMatrix().getRow(1).x, 1.0f, 1e-4f) << "facing along the path";
    t->tickDecision(1.0f);
    // The second step brings the distance to the path's length, and reaching it is enough: the
    // vehicle does not have to go past the end.
    EXPECT_TRUE(t->getActive().empty());
    EXPECT_EQ(t->getFree().size(), 1u);
}

// The draw manager culls a moving vehicle by a box round its position that
// holds its type's box (here its lamps, off centre) whichever way it faces;
// the frame it is drawn with follows every tick, on a path that bends.
TEST_F(KyTrafficEntityTest, TheCullingBoxHoldsTheVehicleAndItsFrameFollowsEveryTick) {
    KyScopedComponent<KyGameUtil> util{std::in_place};
    // The database is set before the load, since the type's lamps, and so its bounds, are read
    // from it.
    util->setDatabase("TrafficDB", parse(R"({"Car": {"Coronas": [{"Position": {"X": 3, "Y": 4, "Z": 1}},
        {"Position": {"X": -1, "Y": -2, "Z": 0.5}}]}})"));
    KyTrafficEntity* t = load(std::string(kOneType) + R"("Vehicle Count": 1, "Vehicle Speed": 20,
        "Min Spawn Dist": 1000, "Max Spawn Dist": 1000)", {KyVector3(0, 0, 0), KyVector3(30, 40, 10), KyVector3(60, 0, 0)});
    // 20 mph is about 8.94 m/s, so the eight ticks below cover about 71.5 m of a path of about 102
    // m. That passes the bend near 51 m without retiring the vehicle.
    ASSERT_EQ(t->getActive().size(), 1u);
    KyTrafficEntity::Vehicle* v = t->getActive()[0];
    const KyAabb local = v->model.getModelSet()->getBounds();
    ASSERT_FALSE(local.isEmpty());
    // Starts more than 1 m from any place the first tick can reach, so the first comparison passes
    // as well.
    KyVector3 last(-1, -1, -1);
    for (int tick = 0; tick < 8; ++tick) {
        t->tickDecision(1.0f);
        ASSERT_EQ(t->getActive().size(), 1u) << tick;
        const KyMatrix& m = v->getMatrix();
        EXPECT_GT(distance(m.getTranslation(), last), 1.0f) << "moved on at tick " << tick;
        last = m.getTranslation();
        // exact is the type's box carried through the current frame. The culling box may be larger
        // but must contain it on each axis, give or take 1e-4.
        const KyAabb exact(local, m), culled = v->draw->getBounds();
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_LE(culled.min[axis], exact.min[axis] + 1e-4f) << tick << " axis " << axis;
            EXPECT_GE(culled.max[axis], exact.max[axis] - 1e-4f) << tick << " axis " << axis;
        }
    }
}

// The vehicle's frame: forward along the path, the side axis level and to
// the right, up completing a right-handed orthonormal frame; a path straight
// up has no level side axis and keeps the identity axes.
TEST_F(KyTrafficEntityTest, AVehicleFacesAlongAClimbingPathWithALevelSideAxis) {
    struct Case {
        KyVector3 end;
        bool degenerate;
    };
    for (const Case& c : {Case{KyVector3(30, 40, 10), false}, Case{KyVector3(-5, 0, 0), false},
                          Case{KyVector3(0, 0, 50), true}}) {
        KyTrafficEntity* t = load(std::string(kOneType) + R"("Vehicle Count": 1, "Vehicle Speed": 1,
            "Min Spawn Dist": 1000, "Max Spawn Dist": 1000)", {KyVector3(0, 0, 0), c.end});
        ASSERT_EQ(t->getActive().size(), 1u);
        // 1 mph for half a second is about 0.22 m, so the vehicle is still on even the shortest
        // path, and on a straight line the direction is the same everywhere.
        t->tickDecision(0.5f);
        const KyMatrix& m = t->getActive()[0]->getMatrix();
        const KyVector3 x = m.getRow(0), y = m.getRow(1), z = m.getRow(2);
        if (c.degenerate) {
            EXPECT_EQ(x, KyVector3(1, 0, 0));
            // Forward stays +Y here although the path runs along +Z.
            EXPECT_EQ(y, KyVector3(0, 1, 0));
            EXPECT_EQ(z, KyVector3(0, 0, 1));
            continue;
        }
        // For the end (30, 40, 10) this is about (0.588, 0.784, 0.196), and the level side axis to
        // its right is (0.8, -0.6, 0).
        const KyVector3 dir = c.end.normalized();
        EXPECT_NEAR(distance(y, dir), 0.0f, 1e-4f);
        EXPECT_NEAR(x.z, 0.0f, 1e-6f) << "the side axis is level";
        EXPECT_NEAR(x.length(), 1.0f, 1e-5f);
        EXPECT_NEAR(dot(x, y), 0.0f, 1e-5f);
        // Fixes the handedness: with the side axis flipped to the left, this cross product would
        // point down and the check on z.z below would fail.
        EXPECT_NEAR(distance(z, cross(x, y)), 0.0f, 1e-5f);
        EXPECT_NEAR(z.length(), 1.0f, 1e-5f);
        EXPECT_GT(z.z, 0.0f) << "up is up";
    }
}

TEST_F(KyTrafficEntityTest, NodesCloserThanTheToleranceMakeNoSpline) {
    const float tiny = 1.0e-8f;
    KyTrafficEntity* t = load(std::string(kOneType) + "\"Vehicle Count\": 2",
                              {KyVector3(5, 5, 5), KyVector3(5 + tiny, 5, 5), KyVector3(5, 5 + tiny, 5)});
    // One node is left, which gives no spline and a length of 0, so no vehicle may appear even
    // after a tick.
    EXPECT_EQ(t->getPath().size(), 1u);
    EXPECT_FALSE(t->getSpline().isBuilt());
    EXPECT_FLOAT_EQ(t->getTotalLength(), 0.0f);
    t->tickDecision(0.5f);
    EXPECT_TRUE(t->getActive().empty());

    KyTrafficEntity* bent = load(std::string(kOneType) + "\"Vehicle Count\": 2",
                                 {KyVector3(0, 0, 0), KyVector3(3, 4, 0), KyVector3(3, 4, 0), KyVector3(3, 10, 0)});
    ASSERT_EQ(bent->getPath().size(), 3u) << "the repeated node is skipped";
    // Distances add up from node to node: the 3-4-5 triangle gives 5, and the 6 m from (3, 4) to
    // (3, 10) brings the total to 11.
    EXPECT_FLOAT_EQ(bent->getPath()[1].distance, 5.0f);
    EXPECT_FLOAT_EQ(bent->getTotalLength(), 11.0f);
    EXPECT_TRUE(bent->getSpline().isBuilt());
}

TEST_F(KyTrafficEntityTest, AParkedVehicleOfAnUnknownTypeIsEmptyAndFollowsItsTransform) {
    auto* parked = new KyTrafficVehicleEntity();
    parked->setName("Parked");
    const KyFastContainerData data(parse(R"({"Properties": {"Vehicle Type": "NoSuchType"}})"));
    parked->load(data.getRoot());
    parked->finishLoad(nullptr, 0x811c9dc5u);
    // An unknown type still yields a set, only an empty one, so the pointer is not null.
    ASSERT_NE(parked->getTypeSet(), nullptr);
    EXPECT_TRUE(parked->getTypeSet()->getModels().empty());
    EXPECT_TRUE(parked->getTypeSet()->getCoronas().empty());
    // Moved after loading, so the bounds checked next must come from the current transform and not
    // from the one at load.
    parked->getTransform()->setWorldPosition(KyVector3(7, 8, 9), true);
    EXPECT_EQ(parked->getDrawComponent()->getBounds().min, KyVector3(7, 8, 9)) << "an empty type's bounds are its point";
    // Made without the fixture's load, so TearDown does not know it and the reference is dropped
    // here.
    parked->removeRef();
}

}  // namespace
