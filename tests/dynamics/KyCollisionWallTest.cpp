// Collision walls: posts become a one-material mesh and a static body.
#include "KyCollisionMesh.h"
#include "KyCollisionWallEdgeEntity.h"
#include "KyCollisionWallEntity.h"
#include "KyDynamicsTestWorld.h"
#include "KyLocatorEntity.h"
#include "KyTransformComponent.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One post of the test path: its place along X and the height of its top point. A height of 0 puts
// top and bottom in the same place.
struct Post {
    float x, height;
};

// A wall of posts along +X; `locatorAfter` puts a child of another type
// after that post.
std::unique_ptr<KyCollisionWallEntity> makeWall(const std::vector<Post>& posts, bool flip, int locatorAfter = -1) {
    auto wall = std::make_unique<KyCollisionWallEntity>();
    wall->flipSide = flip;
    for (size_t i = 0; i < posts.size(); ++i) {
        auto* post = new KyCollisionWallEdgeEntity();
        post->getTransform()->setLocalPosition(KyVector3(posts[i].x, 0, 0), false);
        post->setHeight(posts[i].height);
        wall->addChild(post);
        // The default of -1 never equals an index, so no locator is added. With 0 the locator sits
        // between the first two posts, and the wall must still join them.
        if (int(i) == locatorAfter) wall->addChild(new KyLocatorEntity());
    }
    return wall;
}

}  // namespace

// With Z up and the posts running along +X, left of the path is +Y, so the unflipped wall has
// normals of +1 in y and the flipped one -1.
TEST(KyCollisionWall, PostsBuildFacingLeftOfThePath) {
    KyDynamicsFixture fixture;
    struct Case {
        bool flip;
        int locatorAfter;
        float normalY;
    } cases[] = {{false, -1, 1.0f}, {true, -1, -1.0f}, {false, 0, 1.0f}};
    for (const Case& c : cases) {
        auto wall = makeWall({{0, 10}, {5, 5}, {10, 10}}, c.flip, c.locatorAfter);
        wall->onPostLoad();
        ASSERT_NE(wall->getBody(), nullptr);
        EXPECT_TRUE(wall->getBody()->isInWorld());
        EXPECT_EQ(wall->getBody()->getCollisionGroup(), 1);
        // The mask is all 16 bits except bit 0, the wall's own group, so walls do not collide with
        // one another.
        EXPECT_EQ(wall->getBody()->getCollisionMask(), 0xFFFE);
        const KyCollisionMesh* mesh = wall->getMesh();
        // Three posts make two panels of two triangles each. The locator case must give the same
        // 4, so a child of another type adds no point.
        ASSERT_EQ(mesh->getTriangleCount(), 4);
        for (int t = 0; t < 4; ++t) EXPECT_NEAR(mesh->getTriangleNormal(t).y, c.normalY, 1e-5f) << t;
        // The middle top point is lower.
        EXPECT_FLOAT_EQ(mesh->getVertices()[3].z, 5.0f);
        wall->onPreRelease();
        EXPECT_EQ(wall->getBody(), nullptr);
    }
}

TEST(KyCollisionWall, DegenerateOrTooFewPostsGiveNoBody) {
    KyDynamicsFixture fixture;
    // The three lists fail in different ways: a post of height 0 collapses a triangle, two posts
    // at one x give a panel without width, and a single post gives no panel.
    for (const std::vector<Post>& posts : {std::vector<Post>{{0, 10}, {5, 0}, {10, 10}},
                                           std::vector<Post>{{0, 10}, {0, 10}}, std::vector<Post>{{0, 10}}}) {
        auto wall = makeWall(posts, false);
        wall->onPostLoad();
        EXPECT_EQ(wall->getBody(), nullptr) << posts.size();
        std::vector<KyVector3> points;
        wall->collectPoints(points);
        // Points are collected even when the mesh build fails: two per post, so 6 and 4 here, but
        // none for a lone post.
        EXPECT_EQ(points.size(), posts.size() < 2 ? 0u : posts.size() * 2);
    }
}

TEST(KyCollisionWall, BoxSlidesAlongTheWall) {
    KyDynamicsFixture fixture;
    auto wall = makeWall({{-20, 10}, {0, 10}, {20, 10}}, false);
    wall->onPostLoad();
    KyTestBodies bodies(*fixture.dynamics);
    // Pushed into the wall's front (+Y side) while moving along it.
    KyRigidBody* crate = bodies.box(btVector3(0.5f, 0.5f, 0.5f), btVector3(-15, 0.6f, 2), 1.0f);
    // Gravity turned to -Y presses the crate onto the wall. With nothing to hold it, the crate
    // would drop about 5 m in the simulated second.
    fixture.dynamics->setGravity(KyVector3(0, -10, 0));
    crate->setGravity(btVector3(0, -10, 0));
    crate->setLinearVelocity(btVector3(10, 0, 0));
    runFrames(*fixture.dynamics, 60, 1.0f / 60.0f);
    // Without friction the crate would go from -15 to about -5, so passing -10 leaves room for the
    // speed lost by rubbing on the wall.
    EXPECT_GT(crate->getCenterOfMassPosition().x(), -10.0f);
    EXPECT_GT(crate->getCenterOfMassPosition().y(), 0.3f);  // held in front of the wall
    wall->onPreRelease();
}
