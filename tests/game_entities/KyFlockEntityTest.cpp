// Flocks built from project data and stepped by hand: the size limit, the
// paused step, perched birds frightened by flying neighbours, the share of
// the steering kept horizontal and the sprites handed to a view.
#include "KyFastContainerData.h"
#include "KyFlockEntity.h"
#include "KyGfxDrawParams.h"
#include "KyParseJson.h"
#include "KyRand.h"
#include "KyScriptComponent.h"

#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

namespace {

// Builds flocks from small JSON property lists, steps them by hand with a chosen time step and
// compares the birds before and after. Every test gets its flock from load(), which takes the
// entity through its loading calls and records it in m_entities, and TearDown releases what was
// recorded. Tests then write a bird's state, velocity, frame or position straight into the array
// from getFlockers(), so one rule can be checked apart from the others.
class KyFlockEntityTest : public testing::Test {
protected:
    // The generator is shared by the whole process. Without a fixed seed the random draws in a
    // test would depend on which tests ran before it.
    void SetUp() override { KyRand::global().reseed(20261217); }
    void TearDown() override {
        for (KyEntity* e : m_entities) {
            e->preRelease();
            e->removeRef();
        }
    }
    // The caller writes only the members of the "Properties" object, without its braces. The order
    // is load, finishLoad, postLoad, and the returned pointer stays owned by the fixture, so a
    // test must not release it.
    KyFlockEntity* load(const std::string& properties) {
        auto* e = new KyFlockEntity();
        e->setName("Flock");
        const KyFastContainerData data(parse(("{\"Properties\": {" + properties + "}}").c_str()));
        e->load(data.getRoot());
        e->finishLoad(nullptr, 0x811c9dc5u);
        e->postLoad();
        m_entities.push_back(e);
        return e;
    }

private:
    std::vector<KyEntity*> m_entities;
};

TEST_F(KyFlockEntityTest, FlockerCountIsCappedAndAnEmptyFlockIgnoresScares) {
    struct Case {
        int count;
        size_t expected;
    };
    for (const Case c : {Case{1500, 1024}, Case{0, 0}, Case{7, 7}}) {
        KyFlockEntity* flock = load("\"Flocker Count\": " + std::to_string(c.count));
        EXPECT_EQ(flock->getFlockers().size(), c.expected) << c.count;
        // Read after loading, so that only the scare lies between the two readings and building
        // the flock cannot disturb the comparison.
        const int32_t before = KyRand::global().getState();
        flock->getScript()->fire("ScareBirds");
        int frightened = 0;
        for (const auto& f : flock->getFlockers()) frightened += f.state == KyFlockEntity::kFrightened;
        // One event frightens a single bird whatever the size of the flock, 7 or 1024, and none
        // when there is no bird to pick.
        EXPECT_EQ(frightened, c.expected ? 1 : 0) << c.count;
        if (!c.expected) EXPECT_EQ(KyRand::global().getState(), before) << "an empty flock draws nothing";
    }
}

TEST_F(KyFlockEntityTest, BirdsStartInsideTheirBoxWithColoursAndSpeedsInRange) {
    KyFlockEntity* flock = load(R"("Flocker Count": 200, "FlockBounds": {"X": 10, "Y": 20, "Z": 4},
        "Bird Color 1": {"R": 0, "G": 100, "B": 200, "A": 255}, "Bird Color 2": {"R": 100, "G": 100, "B": 0, "A": 255},
        "Min Speed": 10, "Max Speed": 20)");
    for (const auto& f : flock->getFlockers()) {
        const KyVector3 p = f.getPosition();
        // The box is centred on the entity, so its sides of 10, 20 and 4 allow 5, 10 and 2 either
        // way.
        EXPECT_LE(std::abs(p.x), 5.0f);
        EXPECT_LE(std::abs(p.y), 10.0f);
        EXPECT_LE(std::abs(p.z), 2.0f);
        EXPECT_EQ(f.color.g, 100);
        // With one blend factor t, red is 100t and blue is 200 - 200t, so twice red plus blue
        // stays 200. Separate draws for the channels would break that sum; the tolerance of 1
        // covers the conversion to whole values.
        EXPECT_NEAR(2 * int(f.color.r) + int(f.color.b), 200, 1) << "one draw for every channel";
        // The speed properties are scaled by 0.44704, so 10 to 20 becomes 4.4704 to 8.9408.
        EXPECT_GE(f.speed, 10.0f * 0.44704f);
        EXPECT_LE(f.speed, 20.0f * 0.44704f);
    }
}

TEST_F(KyFlockEntityTest, AZeroStepMovesAndAnimatesNothing) {
    KyFlockEntity* flock = load("\"Flocker Count\": 32");
    // A copy, not a reference: the step changes the flock's own array, and the old values must
    // survive it.
    const std::vector<KyFlockEntity::Flocker> before = flock->getFlockers();
    flock->tickDecision(0.0f);
    for (size_t i = 0; i < before.size(); ++i) {
        const auto& a = before[i];
        const auto& b = flock->getFlockers()[i];
        EXPECT_EQ(a.getPosition(), b.getPosition());
        EXPECT_EQ(a.velocity, b.velocity);
        EXPECT_EQ(a.frame, b.frame);
        EXPECT_EQ(a.frameTimer, b.frameTimer);
    }
    // A real step moves every flying bird and starts their frame timers.
    flock->tickDecision(1.0f / 60.0f);
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_NE(before[i].getPosition(), flock->getFlockers()[i].getPosition());
        const auto& after = flock->getFlockers()[i];
        // Either change counts, because a step that advances the frame may also set the timer
        // back.
        EXPECT_TRUE(after.frameTimer != before[i].frameTimer || after.frame != before[i].frame);
    }
}

TEST_F(KyFlockEntityTest, StepsAreHeldToTheBirdsSpeed) {
    KyFlockEntity* flock = load("\"Flocker Count\": 16, \"Min Speed\": 10, \"Max Speed\": 10");
    // At 100 units a second a step of 0.05 would cover 5 units. Equal minimum and maximum speeds
    // give every bird 4.4704, so the step must be cut to about 0.2235.
    for (auto& f : flock->getFlockers()) f.velocity = KyVector3(100.0f, 0.0f, 0.0f);
    const std::vector<KyFlockEntity::Flocker> before = flock->getFlockers();
    const float dt = 0.05f;
    flock->tickDecision(dt);
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_NEAR(distance(before[i].getPosition(), flock->getFlockers()[i].getPosition()), 10.0f * 0.44704f * dt,
                    1e-4f);
}

TEST_F(KyFlockEntityTest, PerchedBirdsTakeFrightAtTheRateOfTheirFlyingNeighbours) {
    // Bird 0 perches; j flying birds sit on it, so each update it takes
    // fright with probability (j / 2 + 1) / (j + 1), integer halves.
    struct Case {
        int flying;
        double expected;
    };
    // With no flying neighbour the formula would give 1, yet the bird must stay seated, so 0 is a
    // case of its own. Three flying birds give (1 + 1) / 4 = 0.5 and four give (2 + 1) / 5 = 0.6.
    for (const Case c : {Case{0, 0.0}, Case{1, 0.5}, Case{2, 2.0 / 3.0}, Case{3, 0.5}, Case{4, 0.6}}) {
        KyFlockEntity* flock = load("\"Flocker Count\": " + std::to_string(c.flying + 1) +
                                    R"(, "Initial State": "PERCHED", "Placement Collision Test": false,
                                    "Placement Pos": {"X": 3, "Y": 4, "Z": 5})");
        const int trials = 6000;
        int frightened = 0;
        for (int t = 0; t < trials; ++t) {
            // Rebuilding perches all birds again, which makes each trial a fresh single update.
            // Bird 0 is skipped when the others are set flying.
            flock->buildFlock();
            auto& birds = flock->getFlockers();
            for (size_t i = 1; i < birds.size(); ++i) birds[i].state = KyFlockEntity::kSwarming;
            flock->tickDecision(1.0f / 60.0f);
            frightened += birds[0].state == KyFlockEntity::kFrightened;
        }
        // Over 6000 trials the standard error is at most about 0.0065, so 0.025 allows nearly four
        // of them and still tells 0.5 from 0.6.
        EXPECT_NEAR(double(frightened) / trials, c.expected, 0.025) << c.flying << " flying neighbours";
    }
}

TEST_F(KyFlockEntityTest, PerchedBirdsBeyondTheNeighbourhoodStaySeated) {
    KyFlockEntity* flock = load(R"("Flocker Count": 2, "Initial State": "PERCHED", "Placement Collision Test": false,
        "Neighborhood Radius": 10)");
    auto& birds = flock->getFlockers();
    birds[1].state = KyFlockEntity::kSwarming;
    birds[1].orientation.setTranslation(KyVector3(10.0f, 0.0f, 0.0f));  // exactly on the radius
    for (int i = 0; i < 50; ++i) {
        flock->tickDecision(1.0f / 60.0f);
        // The flying bird moves during the step. Putting it back keeps the distance at 10 for all
        // fifty updates, which shows that the radius itself is excluded.
        birds[1].orientation.setTranslation(KyVector3(10.0f, 0.0f, 0.0f));
    }
    EXPECT_EQ(birds[0].state, KyFlockEntity::kPerched);
    EXPECT_EQ(birds[0].getPosition(), KyVector3(0, 0, 0)) << "a perched bird does not move";
}

TEST_F(KyFlockEntityTest, HorizontalnessSplitsTheSteeringBetweenPlaneAndHeight) {
    // Frightened birds skip the box's steering, leaving the flocking alone.
    struct Case {
        const char* h;
        bool keepsZ;
    };
    for (const Case c : {Case{"1", true}, Case{"0", false}}) {
        KyFlockEntity* flock =
            load(std::string("\"Flocker Count\": 64, \"Initial State\": \"FRIGHTENED\", \"Horizontal-ness (0-1)\": ") + c.h);
        const std::vector<KyFlockEntity::Flocker> before = flock->getFlockers();
        flock->tickDecision(1.0f / 60.0f);
        int changedPlane = 0, changedHeight = 0;
        for (size_t i = 0; i < before.size(); ++i) {
            const KyVector3& a = before[i].velocity;
            const KyVector3& b = flock->getFlockers()[i].velocity;
            // Compared exactly, since the share that is switched off must add nothing at all to
            // the velocity, not just very little.
            if (c.keepsZ) EXPECT_EQ(a.z, b.z) << i;
            else {
                EXPECT_EQ(a.x, b.x) << i;
                EXPECT_EQ(a.y, b.y) << i;
            }
            changedPlane += a.x != b.x || a.y != b.y;
            changedHeight += a.z != b.z;
        }
        EXPECT_GT(c.keepsZ ? changedPlane : changedHeight, 32) << "the kept part still steers";
    }
}

TEST_F(KyFlockEntityTest, SwarmingBirdsStayNearTheirBox) {
    KyFlockEntity* flock = load(R"("Flocker Count": 64, "FlockBounds": {"X": 20, "Y": 20, "Z": 20},
        "Boundary Weight": 0.5)");
    for (int i = 0; i < 600; ++i) flock->tickDecision(1.0f / 60.0f);
    // The corners of the box lie about 17.3 from its centre. The limit of 40 leaves room for birds
    // that overshoot and turn back during these ten seconds.
    for (const auto& f : flock->getFlockers()) EXPECT_LT(f.getPosition().length(), 40.0f);
    const KyAabb& b = flock->getFlockBounds();
    EXPECT_FALSE(b.isEmpty());
    EXPECT_LE(b.min.x, 0.0f);
    EXPECT_GE(b.max.x, 0.0f) << "the bounds start at the entity";
}

TEST_F(KyFlockEntityTest, SpritesBobWithTheFrameAndAtlasRowsCoverTheTexture) {
    KyFlockEntity* flock = load("\"Flocker Count\": 3");
    auto& birds = flock->getFlockers();
    for (int i = 0; i < 3; ++i) birds[size_t(i)].frame = i;
    std::vector<KyFlockEntity::Sprite> sprites;
    // The check below pairs sprite i with bird i, so it also relies on the sprites coming out in
    // the order of the birds.
    flock->collectSprites(KyGfxDrawParams(), sprites);
    ASSERT_EQ(sprites.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(sprites[size_t(i)].z - birds[size_t(i)].getPosition().z, 0.5f * std::sin(float(i) / 4.0f), 1e-5f);
    float top = 1.0f;
    // Frame 0 takes the rows from 0.75 to 1 and frame 3 those from 0 to 0.25. Each frame must end
    // where the one before began, which rules out gaps and overlaps.
    for (int f = 0; f < 4; ++f) {
        float v0, v1;
        KyFlockEntity::frameRows(f, 4, v0, v1);
        EXPECT_FLOAT_EQ(v1, top);
        EXPECT_FLOAT_EQ(v1 - v0, 0.25f);
        top = v0;
    }
    EXPECT_FLOAT_EQ(top, 0.0f);
}

}  // namespace
