// Foliage, flotsam and tree entities loaded from project data on the
// recording device: the records they append, their light, their baked
// blobs and the choice between a tree's leaves and its impostor.
#include "KyArray.h"
#include "KyBakedData.h"
#include "KyBinaryDataReader.h"
#include "KyBinaryDataWriter.h"
#include "KyConfigManager.h"
#include "KyFastContainerData.h"
#include "KyFlotsamEntity.h"
#include "KyFoliageEntity.h"
#include "KyFoliageTestContent.h"
#include "KyGfxDrawParams.h"
#include "KyGfxDrawShadowParams.h"
#include "KyLeafEntity.h"
#include "KyParseJson.h"
#include "KyTreeEntity.h"
#include "KyWaterFlatCourse.h"
#include "KyWaterQuery.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

namespace {

// Stands in for the entity factory while a tree loads its children. The type is compared as text,
// and any type but the leaf gives null.
KyEntity* createLeafOnly(const char* type) {
    return std::string(type) == "KyLeafEntity" ? new KyLeafEntity() : nullptr;
}

// Adds a configuration, the leaf factory and a list of loaded entities to the foliage content of
// the base class. Entities made through load() belong to the fixture, so a test must not release
// them.
class KyFoliageEntitiesTest : public KyFoliageTestContent {
protected:
    void SetUp() override {
        KyFoliageTestContent::SetUp();
        // The factory hook is global. Its old value is kept here and put back in TearDown() so
        // that later tests do not get the leaf-only factory.
        m_previousCreate = KyEntity::hooks().createEntity;
        KyEntity::hooks().createEntity = &createLeafOnly;
        setConfig(1, false);
    }
    void TearDown() override {
        // Undoes the set-up in reverse: the entities are released while the configuration and the
        // base content still exist, and the base class is torn down last.
        for (KyEntity* e : m_entities) {
            e->preRelease();
            e->removeRef();
        }
        m_entities.clear();
        config.reset();
        KyEntity::hooks().createEntity = m_previousCreate;
        KyFoliageTestContent::TearDown();
    }
    // Replaces the whole configuration. A tree takes its impostor distance from it while loading,
    // so a test has to call this before load(); trees already loaded keep their distance.
    void setConfig(int sceneComplexity, bool highQuality) {
        config.create();
        const std::string text = std::string(R"({"Parameters": [
            {"Name": "Gfx/SceneComplexity", "Type": "Int", "Default": )") + std::to_string(sceneComplexity) +
                                 R"(, "Min": 0, "Max": 2, "Step": 1},
            {"Name": "HighQualityScreenShots", "Type": "Bool", "Default": )" + (highQuality ? "true" : "false") + "}]}";
        config->initFromData(parse(text.c_str()), "");
    }
    // An entity of type T loaded from `json` (with baked data when given),
    // finished and, unless told otherwise, post-loaded; released at the end.
    template <typename T>
    T* load(const std::string& json, const KyBakedData* baked = nullptr, bool post = true) {
        auto* e = new T();
        e->setName("Entity");
        const KyFastContainerData data(parse(json.c_str()));
        e->load(data.getRoot());
        // The name and the number passed here are those the baked blob test gives to its probe
        // entity, so that both have the same long name hash and the blob is found.
        e->finishLoad(baked, 0x811c9dc5u);
        if (post) e->postLoad();
        m_entities.push_back(e);
        return e;
    }
    // Fills in just the eye and the pass flag, where true stands for the reflection pass. A test
    // that needs the camera's axes builds the parameters from a camera instead.
    static KyGfxDrawParams eyeAt(const KyVector3& eye, bool reflection = false) {
        KyGfxDrawParams p;
        p.eye = eye;
        p.flag = reflection;
        return p;
    }
    // Returns a fragment of JSON, the "Components" member alone without outer braces or commas.
    // The caller puts it inside an object, as in "{" + at(p) + "}", or after properties that end
    // in a comma.
    static std::string at(const KyVector3& p, const KyVector3& scale = KyVector3(1, 1, 1)) {
        auto n = [](float v) { return std::to_string(v); };
        return R"("Components": {"KyTransformComponent": {"Properties": {"Position": {"X": )" + n(p.x) +
               R"(, "Y": )" + n(p.y) + R"(, "Z": )" + n(p.z) + R"(}, "Scale": {"X": )" + n(scale.x) + R"(, "Y": )" +
               n(scale.y) + R"(, "Z": )" + n(scale.z) + "}}}}";
    }

    KyScopedComponent<KyConfigManager> config;

private:
    // Holds the reference that each entity was created with; TearDown() gives it up.
    std::vector<KyEntity*> m_entities;
    KyHook<KyEntity*(const char*)> m_previousCreate{"test.previousCreate"};
};

// --- foliage ---------------------------------------------------------------------

TEST_F(KyFoliageEntitiesTest, FoliageSharesABucketPerTextureAndFog) {
    // Both strings are left open after a comma, to be completed by at() and a closing brace.
    const std::string plain = R"({"Properties": {"Texture Asset": "Foliage/Reeds"}, )";
    const std::string fogged = R"({"Properties": {"Texture Asset": "Foliage/Reeds", "Fog Enabled": true}, )";
    auto* a = load<KyFoliageEntity>(plain + at(KyVector3(0, 10, 0)) + "}");
    auto* b = load<KyFoliageEntity>(plain + at(KyVector3(4, 10, 0)) + "}");
    auto* c = load<KyFoliageEntity>(fogged + at(KyVector3(8, 10, 0)) + "}");
    auto* bare = load<KyFoliageEntity>("{" + at(KyVector3(0, 10, 0)) + "}");
    ASSERT_NE(a->getBucket(), nullptr);
    EXPECT_EQ(a->getBucket(), b->getBucket());
    EXPECT_NE(a->getBucket(), c->getBucket());
    EXPECT_EQ(c->getBucket()->getGroup(), 1);
    EXPECT_EQ(bare->getBucket(), nullptr) << "no texture: no bucket";
    EXPECT_EQ(bare->getShadowBucket(), nullptr);
    for (KyFoliageEntity* e : {a, b, c, bare}) e->draw(eyeAt(KyVector3(0, 0, 1)));
    const auto& draws = drawFrame();
    ASSERT_EQ(draws.size(), 2u) << "one draw for the two plain reeds, one for the fogged one";
    // The order of the two draws is not fixed, so the smaller and the larger are compared. A quad
    // is two triangles: the single fogged reed gives 2 and the two plain reeds together give 4.
    // The bare entity adds nothing.
    EXPECT_EQ(std::min(draws[0].primitiveCount, draws[1].primitiveCount), 2u);
    EXPECT_EQ(std::max(draws[0].primitiveCount, draws[1].primitiveCount), 4u);
}

TEST_F(KyFoliageEntitiesTest, FoliageStandsOnItsPositionFacingTheViewer) {
    auto* reed = load<KyFoliageEntity>(R"({"Properties": {"Texture Asset": "Foliage/Reeds", "U0": 0.1, "V0": 0.2,
        "U1": 0.7, "V1": 0.9}, )" + at(KyVector3(10, 0, 1), KyVector3(0.5f, 3, 2)) + "}");
    KyFoliageInstance r;
    ASSERT_TRUE(reed->makeInstance(KyVector3(0, 0, 1), r));
    // The scale is used as half the size: Z scale 2 above a position at z = 1 puts the centre at 1
    // + 2 = 3. The Y scale of 3 plays no part.
    EXPECT_FLOAT_EQ(r.position.z, 3.0f) << "centre half its height above the position";
    EXPECT_FLOAT_EQ(r.halfHeight.z, 2.0f);
    EXPECT_NEAR(r.halfWidth.x, 0.0f, 1e-6f);
    // The eye looks along +X, so its right is -Y, and the X scale of 0.5 gives -0.5.
    EXPECT_NEAR(r.halfWidth.y, -0.5f, 1e-6f) << "viewer's right, scaled by X";
    EXPECT_NEAR(dot(r.halfWidth, KyVector3(10, 0, 0)), 0.0f, 1e-5f);

    // "Flip U" exchanges U0 and U1 only.
    reed->flipU = true;
    ASSERT_TRUE(reed->makeInstance(KyVector3(0, 0, 1), r));
    EXPECT_FLOAT_EQ(r.u0, 0.7f);
    EXPECT_FLOAT_EQ(r.u1, 0.1f);
    EXPECT_FLOAT_EQ(r.v0, 0.2f);
    EXPECT_FLOAT_EQ(r.v1, 0.9f);

    // An eye straight above keeps a defined, horizontal facing.
    ASSERT_TRUE(reed->makeInstance(KyVector3(10, 0, 50), r));
    EXPECT_TRUE(std::isfinite(r.halfWidth.x) && std::isfinite(r.halfWidth.y));
    EXPECT_NEAR(r.halfWidth.length(), 0.5f, 1e-6f);
    EXPECT_EQ(r.halfWidth.z, 0.0f);

    // With "Pivot Top" the quad hangs below the position.
    reed->pivotTop = true;
    ASSERT_TRUE(reed->makeInstance(KyVector3(0, 0, 1), r));
    // The centre is now half the height below the position: 1 - 2 = -1.
    EXPECT_FLOAT_EQ(r.position.z, -1.0f);
    // The reed is exactly 10 from the eye, so 9.9 just excludes it.
    reed->drawDistance = 9.9f;
    EXPECT_FALSE(reed->makeInstance(KyVector3(0, 0, 1), r)) << "beyond the draw distance";
}

TEST_F(KyFoliageEntitiesTest, FoliageColourIsManualOrLit) {
    lights->ambientLight.foliageColor = KyColor(100, 50, 0, 255);
    lights->directionalLight.foliageColor = KyColor(100, 255, 10, 255);
    auto* manual = load<KyFoliageEntity>(R"({"Properties": {"Manual Color": true,
        "Color": {"R": 1, "G": 2, "B": 3, "A": 77}}, )" + at(KyVector3(0, 0, 0)) + "}");
    EXPECT_EQ(manual->calcColor(), KyColor(1, 2, 3, 77)) << "manual colour keeps its alpha";
    auto* lit = load<KyFoliageEntity>("{" + at(KyVector3(0, 0, 0)) + "}");
    // Unbaked: A + D, each channel at most 1; alpha always 255.
    EXPECT_EQ(lit->calcColor(), KyColor(200, 255, 10, 255));
    // Baked visibility 0 and red light 0.5: A + 0.5.
    KyArray<uint8_t> blob;
    KyBinaryDataWriter writer(&blob);
    // A baked value is one colour word with the light in red, green and blue and the sun's
    // visibility in alpha. Alpha 0 removes the directional part, so red becomes 100 + 128 = 228
    // while green and blue keep the ambient 50 and 0.
    writer.writeValue(KyColor(128, 0, 0, 0).toWord());
    // The reader takes the blob's address and size as they are now, so it is made after the
    // writing is done.
    KyBinaryDataReader reader(blob.data(), blob.size());
    lit->onLoadBaked(reader);
    EXPECT_EQ(lit->calcColor(), KyColor(228, 50, 0, 255));
    lit->onClearBaked();
    EXPECT_EQ(lit->calcColor(), KyColor(200, 255, 10, 255)) << "cleared: lit as if never baked";
}

TEST_F(KyFoliageEntitiesTest, BakingWritesNothingForNoLightAndFullVisibility) {
    auto* reed = load<KyFoliageEntity>("{" + at(KyVector3(0, 0, 0)) + "}");
    KyArray<uint8_t> blob;
    KyBinaryDataWriter writer(&blob);
    reed->onBake(writer);
    EXPECT_EQ(blob.size(), 0) << "no lights, nothing hides the sun: 0, 0, 0, 255 is not written";
    EXPECT_FLOAT_EQ(reed->getBakedLight().visibility, 1.0f);

    // A short blob leaves the entity unbaked.
    const uint8_t three[3] = {9, 9, 9};
    // One colour word needs four bytes. With three, none of the 9s may reach the light, which
    // keeps its unbaked values of 0 and full visibility.
    KyBinaryDataReader shortReader(three, 3);
    reed->onLoadBaked(shortReader);
    EXPECT_FLOAT_EQ(reed->getBakedLight().r, 0.0f);
    EXPECT_FLOAT_EQ(reed->getBakedLight().visibility, 1.0f);
}

TEST_F(KyFoliageEntitiesTest, FoliageShadowsNeedTheDrawDistanceAndACascade) {
    auto* reed = load<KyFoliageEntity>(R"({"Properties": {"Texture Asset": "Foliage/Reeds", "Draw Distance": 100}, )" +
                                       at(KyVector3(0, 0, 0), KyVector3(1, 1, 2)) + "}");
    KyGfxDrawShadowParams params;
    params.cascadeCount = 1;
    // The flag, not the count, selects the cascade whose list receives the shadow: with a count of
    // 1 the instance still lands in list 2.
    params.flag = 2;
    params.eye = KyVector3(0, -50, 0);
    reed->drawShadow(params);
    EXPECT_EQ(reed->getShadowBucket()->getInstances(2).size(), 1) << "the cascade the params' flag names";
    EXPECT_TRUE(reed->getShadowBucket()->getInstances(0).empty());
    // The list is not emptied between the calls, so a size that stays at 1 means that this call
    // added nothing.
    params.eye = KyVector3(0, -101, 0);
    reed->drawShadow(params);
    EXPECT_EQ(reed->getShadowBucket()->getInstances(2).size(), 1) << "farther than the draw distance: no shadow";
    // The eye returns to a distance that worked before, so only the plane can reject the reed now.
    params.eye = KyVector3(0, -50, 0);
    params.planeCount = 1;
    // A point is inside when z - 10 is not negative. The reed stands at z = 0 and reaches up to 4,
    // so it lies wholly outside.
    params.planes[0] = KyVector4(0, 0, 1, -10);  // keeps z >= 10 only
    reed->drawShadow(params);
    EXPECT_EQ(reed->getShadowBucket()->getInstances(2).size(), 1) << "outside the cascade's planes";
}

// --- flotsam ---------------------------------------------------------------------

TEST(KyFlotsamColor, LerpRoundsEachByte) {
    // Halves are rounded up: 128 + 127 x 0.5 = 191.5 gives 192, 1.5 gives 2 and 0.5 gives 1. At t
    // = 0 and t = 1 the ends come back unchanged. Alpha is blended like the other channels.
    const struct {
        KyColor a, b;
        float t;
        KyColor expected;
    } cases[] = {
        {{128, 128, 128, 255}, {255, 255, 255, 255}, 0.5f, {192, 192, 192, 255}},
        {{128, 0, 10, 0}, {255, 255, 20, 255}, 0.0f, {128, 0, 10, 0}},
        {{128, 0, 10, 0}, {255, 255, 20, 255}, 1.0f, {255, 255, 20, 255}},
        {{0, 0, 0, 0}, {3, 1, 255, 100}, 0.5f, {2, 1, 128, 50}},
    };
    for (const auto& c : cases) EXPECT_EQ(KyFlotsamEntity::lerpColor(c.a, c.b, c.t), c.expected);
}

TEST_F(KyFoliageEntitiesTest, FlotsamIsPlacedOnTheWaterBeforeItIsDrawn) {
    KyWaterFlatCourse course;
    auto* debris = load<KyFlotsamEntity>(R"({"Properties": {"Texture Asset": "Foliage/Debris", "Offset Z": 0.25,
        "Ambient Color": {"R": 128, "G": 128, "B": 128, "A": 255}, "Diffuse Color": {"R": 250, "G": 200, "B": 150, "A": 255}}, )" +
                                         at(KyVector3(300, 300, 2)) + "}");
    ASSERT_NE(debris->getBucket(), nullptr);
    const KyGfxDrawParams near = eyeAt(KyVector3(300, 280, 5));
    // Flotsam needs three steps: a draw in range only marks it as seen, tickBuild() then puts it
    // on the water and clears the mark, and the next draw adds its instance.
    debris->draw(near);
    EXPECT_TRUE(debris->isDrawn());
    EXPECT_EQ(debris->getBucket()->getInstances().size(), 0) << "not drawn in the frame it is first seen";
    debris->tickBuild(0.016f);
    EXPECT_TRUE(debris->isPlaced());
    EXPECT_FALSE(debris->isDrawn());
    ASSERT_NE(debris->getSurface(), nullptr);
    EXPECT_EQ(debris->getColor(), KyColor(250, 200, 150, 255)) << "no water map reads 1: the diffuse colour";
    // The loaded height of 2 is replaced by the water's height plus "Offset Z", here 0 + 0.25.
    EXPECT_NEAR(debris->getTransform()->getWorldPosition().z, 0.25f, 1e-3f);
    debris->draw(near);
    ASSERT_EQ(debris->getBucket()->getInstances().size(), 1);
    EXPECT_EQ(debris->getBucket()->getInstances()[0].color, KyColor(250, 200, 150, 255));
    // Out of range: not marked, not moved.
    debris->tickBuild(0.016f);
    debris->getBucket()->getInstances().clear();
    debris->draw(eyeAt(KyVector3(300, 200, 5)));
    EXPECT_FALSE(debris->isDrawn());
    EXPECT_EQ(debris->getBucket()->getInstances().size(), 0);
}

TEST_F(KyFoliageEntitiesTest, FlotsamOverNoWaterSinksOutOfRangeForGood) {
    KyWaterFlatCourse course;
    auto* debris = load<KyFlotsamEntity>(R"({"Properties": {"Texture Asset": "Foliage/Debris"}, )" +
                                         at(KyVector3(5000, 0, 0)) + "}");
    // The eye is 10 away, so this draw marks the debris and lets tickBuild() look for water.
    debris->draw(eyeAt(KyVector3(5000, -10, 0)));
    debris->tickBuild(0.016f);
    EXPECT_EQ(debris->getSurface(), nullptr);
    EXPECT_EQ(debris->getColor(), KyColor(255, 255, 255, 255));
    // With no surface found, the debris is moved to the no-water height. That is far enough away
    // for the same eye to find it out of range on the next draw, so it is not marked and is not
    // looked at again.
    EXPECT_EQ(debris->getTransform()->getWorldPosition().z, kKyNoWaterHeight);
    debris->draw(eyeAt(KyVector3(5000, -10, 0)));
    EXPECT_FALSE(debris->isDrawn());
}

// --- trees -----------------------------------------------------------------------

std::string treeJson(const std::string& properties, const KyVector3& scale = KyVector3(1, 1, 1), int leaves = 2) {
    std::string children;
    for (int i = 0; i < leaves; ++i) {
        if (i) children += ", ";
        children += R"({"type": "KyLeafEntity", "name": "Leaf)" + std::to_string(i) +
                    R"(", "data": {"Properties": {"U0": 0.25, "Flip U": true, "Flip V": true}, "Components":
                    {"KyTransformComponent": {"Properties": {"Position": {"X": )" + std::to_string(i) +
                    R"(, "Y": 0, "Z": 4}, "Scale": {"X": 0.5, "Y": 0.5, "Z": 0.25}}}}}})";
    }
    auto n = [](float v) { return std::to_string(v); };
    return R"({"Properties": {)" + properties + R"(}, "ChildEntities": [)" + children +
           R"(], "Components": {"KyTransformComponent": {"Properties": {"Scale": {"X": )" + n(scale.x) +
           R"(, "Y": )" + n(scale.y) + R"(, "Z": )" + n(scale.z) + "}}}}}";
}

// Has no comma at its end, so a caller that adds further properties starts them with one.
const char* const kBothTextures = R"("Leaf Texture": "Foliage/Leaves", "Impostor Texture": "Foliage/TreeImpostor")";

TEST_F(KyFoliageEntitiesTest, TreesDrawLeavesNearbyAndTheImpostorFarOrInTheReflection) {
    auto* tree = load<KyTreeEntity>(treeJson(std::string(kBothTextures) + R"(, "Draw Dist": 200)"));
    ASSERT_EQ(tree->getLeafCount(), 2);
    ASSERT_TRUE(tree->getLeafBucket() && tree->getImpostorBucket());
    // The distance is kept squared, so 150 is compared as 22500.
    EXPECT_FLOAT_EQ(tree->getImpostorDistanceSquared(), 150.0f * 150.0f) << "scene complexity 1";
    struct Case {
        KyVector3 eye;
        bool reflection;
        int leaves, impostors;
    } cases[] = {
        {{0, -10, 4}, false, 2, 0},
        {{0, -10, 4}, true, 0, 1},
        {{0, -150, 0}, false, 0, 1},   // at the impostor distance
        {{0, -199.9f, 0}, false, 0, 1},
        {{0, -200, 0}, false, 0, 0},   // exactly at "Draw Dist": nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.eye.y << (c.reflection ? " reflection" : ""));
        // From 10 away the leaves are drawn, and the reflection pass takes the impostor from the
        // same eye. At exactly 150 the impostor has already taken over, and at exactly 200 the
        // tree is gone: both limits belong to the farther side.
        tree->draw(eyeAt(c.eye, c.reflection));
        EXPECT_EQ(tree->getLeafBucket()->getInstances().size(), c.leaves);
        EXPECT_EQ(tree->getImpostorBucket()->getInstances().size(), c.impostors);
        // Drawing only appends, so both buckets are emptied to let the next case count from zero.
        tree->getLeafBucket()->getInstances().clear();
        tree->getImpostorBucket()->getInstances().clear();
    }

    // Without an impostor texture the tree never switches, not even in the
    // reflection pass.
    auto* noImpostor = load<KyTreeEntity>(treeJson(R"("Leaf Texture": "Foliage/Leaves")"));
    EXPECT_EQ(noImpostor->getImpostorBucket(), nullptr);
    noImpostor->draw(eyeAt(KyVector3(0, -10, 4), true));
    noImpostor->draw(eyeAt(KyVector3(0, -400, 0)));
    // Two draws of two leaves each: neither the reflection flag nor the distance of 400 turns the
    // leaves off.
    EXPECT_EQ(noImpostor->getLeafBucket()->getInstances().size(), 4);
}

TEST_F(KyFoliageEntitiesTest, LeavesFaceTheCameraAndFlipTheirRectangle) {
    auto* tree = load<KyTreeEntity>(treeJson(kBothTextures, KyVector3(2, 7, 3)));
    // Looking straight down: the horizontal right axis is undefined there.
    const KyCamera down = cameraAt(KyVector3(0, 0, 50), KyVector3(0, 0, 0), KyVector3(0, 1, 0));
    // Built from the camera because the leaves turn with its axes, which eyeAt() does not set.
    KyGfxDrawParams params(down);
    tree->draw(params);
    ASSERT_EQ(tree->getLeafBucket()->getInstances().size(), 2);
    // The second leaf is used because it sits at x = 1; the first, at x = 0, would not show the
    // tree's X scale in its position.
    const KyFoliageInstance& r = tree->getLeafBucket()->getInstances()[1];
    EXPECT_TRUE(std::isfinite(r.halfWidth.x) && std::isfinite(r.halfWidth.y) && std::isfinite(r.halfHeight.z));
    EXPECT_NEAR(r.halfWidth.length(), 1.0f, 1e-5f) << "world X scale 2 x leaf scale 0.5";
    // The Y scale (7) changes nothing: the leaf sits at x 1 x 2, z 4 x 3.
    EXPECT_NEAR(r.position.x, 2.0f, 1e-4f);
    EXPECT_NEAR(r.position.z, 12.0f, 1e-4f);
    // Seen from straight above, the leaf becomes square.
    EXPECT_NEAR(r.halfHeight.length(), 1.0f, 1e-3f);
    // U0 is 0.25 and U1 is left at 1, so the flip gives 1 and 0.25. V is left at 0 to 1 and is
    // turned round to 1 and 0.
    EXPECT_FLOAT_EQ(r.u0, 1.0f);
    EXPECT_FLOAT_EQ(r.u1, 0.25f);
    EXPECT_FLOAT_EQ(r.v0, 1.0f);
    EXPECT_FLOAT_EQ(r.v1, 0.0f);
}

TEST_F(KyFoliageEntitiesTest, ImpostorIsSizedByXAndZAndStaysDefinedFromAbove) {
    auto* tree = load<KyTreeEntity>(treeJson(std::string(kBothTextures) + R"(, "Impostor Scale X": 2,
        "Impostor Scale Y": 3, "Impostor Flip U": true, "Impostor UV0": {"X": 0.1, "Y": 0.2},
        "Impostor UV1": {"X": 0.8, "Y": 0.9}, "Impostor Tint": {"R": 255, "G": 128, "B": 0, "A": 99})",
                                             KyVector3(1, 50, 2)));
    // The eye is right above the tree, where the direction to it has no horizontal part. The
    // reflection flag makes the tree use its impostor.
    tree->draw(eyeAt(KyVector3(0, 0, 300), true));
    ASSERT_EQ(tree->getImpostorBucket()->getInstances().size(), 1);
    const KyFoliageInstance& r = tree->getImpostorBucket()->getInstances()[0];
    EXPECT_TRUE(std::isfinite(r.halfWidth.x) && std::isfinite(r.halfWidth.y));
    // Half the width is the X scale times "Impostor Scale X", 1 x 2 = 2. Half the height is the Z
    // scale times "Impostor Scale Y", 2 x 3 = 6, and the centre is raised by as much so that the
    // foot stays at z = 0. The Y scale of 50 has no effect.
    EXPECT_NEAR(r.halfWidth.length(), 2.0f, 1e-5f);
    EXPECT_FLOAT_EQ(r.halfHeight.z, 6.0f);
    EXPECT_FLOAT_EQ(r.position.z, 6.0f);
    // The flip exchanges 0.1 and 0.8 in U and leaves V in order.
    EXPECT_FLOAT_EQ(r.u0, 0.8f);
    EXPECT_FLOAT_EQ(r.u1, 0.1f);
    EXPECT_FLOAT_EQ(r.v0, 0.2f);
    EXPECT_FLOAT_EQ(r.v1, 0.9f);
    EXPECT_EQ(r.color.a, 99) << "the tint's alpha";
}

TEST_F(KyFoliageEntitiesTest, SceneComplexityPicksTheImpostorDistanceAtLoad) {
    // Takes the place of the configuration from SetUp(), before the first tree is loaded.
    setConfig(0, false);
    auto* low = load<KyTreeEntity>(treeJson(kBothTextures));
    EXPECT_EQ(low->getLeafCount(), 0) << "Low Dist 0 at complexity 0: the leaves are not loaded";
    // At 5 units a tree would show its leaves if it had any, so this is the case that proves the
    // impostor is used at close range too.
    low->draw(eyeAt(KyVector3(0, -5, 0)));
    EXPECT_EQ(low->getImpostorBucket()->getInstances().size(), 1) << "always the impostor";
    auto* lowWithDistance = load<KyTreeEntity>(treeJson(std::string(kBothTextures) + R"(, "Impostor Low Dist": 20)"));
    EXPECT_EQ(lowWithDistance->getLeafCount(), 2);
    // A low distance other than 0 keeps the leaves and becomes the switching distance: 20 x 20 =
    // 400.
    EXPECT_FLOAT_EQ(lowWithDistance->getImpostorDistanceSquared(), 400.0f);
    setConfig(2, true);
    auto* screenshot = load<KyTreeEntity>(treeJson(kBothTextures));
    // For high-quality screenshots both limits are at the largest float, so the tree neither
    // switches to the impostor nor disappears with distance.
    EXPECT_EQ(screenshot->getImpostorDistanceSquared(), FLT_MAX);
    EXPECT_EQ(screenshot->drawDist, FLT_MAX);
}

TEST_F(KyFoliageEntitiesTest, TreeBakedBlobLightsTheFirstLeavesAndTheImpostor) {
    // Both lights are black, so that the colours below come from the baked values alone.
    lights->ambientLight.foliageColor = KyColor(0, 0, 0, 255);
    lights->directionalLight.foliageColor = KyColor(0, 0, 0, 255);
    KyArray<uint8_t> blob;
    KyBinaryDataWriter writer(&blob);
    // The layout of a tree's blob: the average light as four floats, red, green, blue and
    // visibility, then the number of leaf entries, then one colour word for each entry.
    writer.writeValue(KyVector4(0.5f, 0.25f, 0.0f, 1.0f));
    writer.writeValue(uint32_t(1));
    // Bytes are read back as fractions of 255: red 1, blue 51 / 255 = 0.2, and alpha 0 as no
    // visibility.
    writer.writeValue(KyColor(255, 0, 51, 0).toWord());
    KyBakedData data;
    // The blob of the root entity named "Entity".
    auto* probe = new KyTreeEntity();
    probe->setName("Entity");
    // The probe exists to compute the hash under which the blob is filed. It is finished without
    // baked data and released by hand, since it did not come from load().
    probe->finishLoad(nullptr, 0x811c9dc5u);
    data.add(probe->getLongNameHash(), blob.data(), blob.size());
    probe->removeRef();

    // Three leaves meet a blob with a single entry, which must light the first one and leave the
    // others unbaked.
    auto* tree = load<KyTreeEntity>(treeJson(kBothTextures, KyVector3(1, 1, 1), 3), &data);
    const KyLeafEntity* leaves[3] = {};
    int n = 0;
    // The cast holds because treeJson() creates leaves and nothing else. The children come in the
    // order of the JSON, which is also the order of the blob's entries.
    for (KyEntity* child : tree->getChildren()) leaves[n++] = static_cast<const KyLeafEntity*>(child);
    ASSERT_EQ(n, 3);
    EXPECT_FLOAT_EQ(leaves[0]->baked.r, 1.0f);
    EXPECT_FLOAT_EQ(leaves[0]->baked.b, 0.2f);
    EXPECT_FLOAT_EQ(leaves[0]->baked.visibility, 0.0f);
    for (int i = 1; i < 3; ++i) {
        EXPECT_FLOAT_EQ(leaves[i]->baked.r, 0.0f) << "beyond the array: unbaked";
        EXPECT_FLOAT_EQ(leaves[i]->baked.visibility, 1.0f);
    }
    EXPECT_FLOAT_EQ(tree->getAverageLight().r, 0.5f);
    // With black lights the result is the baked light times the colour: 200 x 0.5 = 100, 200 x
    // 0.25 = 50 and 200 x 0 = 0. The colour's alpha of 7 passes through.
    EXPECT_EQ(tree->calcLeafColor(tree->getAverageLight(), KyColor(200, 200, 200, 7), KyVector3(0, 0, 1)),
              KyColor(100, 50, 0, 7));
    // Clearing the tree also resets its leaves, so the lit first leaf goes back to 0 and the
    // average visibility to 1.
    tree->onClearBaked();
    EXPECT_FLOAT_EQ(leaves[0]->baked.r, 0.0f);
    EXPECT_FLOAT_EQ(tree->getAverageLight().visibility, 1.0f);

    // Nothing to bake (no lights, the sun unblocked): nothing written.
    KyArray<uint8_t> out;
    KyBinaryDataWriter bakeWriter(&out);
    tree->onBake(bakeWriter);
    EXPECT_EQ(out.size(), 0);
}

TEST_F(KyFoliageEntitiesTest, TreeShadowsUseTheImpostorOnlyByDistance) {
    auto* tree = load<KyTreeEntity>(treeJson(kBothTextures));
    KyGfxDrawShadowParams params;
    params.cascadeCount = 1;
    params.eye = KyVector3(0, -10, 0);
    tree->drawShadow(params);
    // The flag is not set here, and the shadows land in the list of cascade 0.
    EXPECT_EQ(tree->getLeafShadowBucket()->getInstances(0).size(), 2);
    EXPECT_EQ(tree->getImpostorShadowBucket()->getInstances(0).size(), 0);
    const KyFoliageShadowInstance& leaf = tree->getLeafShadowBucket()->getInstances(0)[0];
    // In the drawn leaf the flip moves 0.25 to u1; the shadow keeps it in u0.
    EXPECT_FLOAT_EQ(leaf.u0, 0.25f) << "leaf shadows ignore the flips";
    // At 160 the eye is past the switching distance of 150, so this call adds one impostor. The
    // two leaves counted below are still those of the first call.
    params.eye = KyVector3(0, -160, 0);
    tree->drawShadow(params);
    EXPECT_EQ(tree->getImpostorShadowBucket()->getInstances(0).size(), 1);
    EXPECT_EQ(tree->getLeafShadowBucket()->getInstances(0).size(), 2);
}

}  // namespace
