// The flat course's lights and hull, loaded from data/ on the recording
// device: the start-up script's "Trigger" sets the sun and the ambient
// light, the dynamic light it turns on reaches the hull's per-draw light
// constants, and a view looking away draws nothing. Also the light
// entities' own rules and the static model component's colour and
// distance rules.
#include "KyReadRest.h"
#include "Ky3dDrawManager.h"
#include "Ky3dDrawStaticModelComponent.h"
#include "KyAmbientLightEntity.h"
#include "KyCamera.h"
#include "KyConfigManager.h"
#include "KyDirectionalLightEntity.h"
#include "KyDynamicLightEntity.h"
#include "KyEntityFactory.h"
#include "KyFastContainerData.h"
#include "KyGfxDrawParams.h"
#include "KyGfxSort.h"
#include "KyHash.h"
#include "KyJsonReader.h"
#include "KyLightManager.h"
#include "KyModelContentFixture.h"
#include "KyMotionComponent.h"
#include "KyOnProjectInitializedEntity.h"
#include "KyParams.h"
#include "KyParseJson.h"
#include "KyScriptComponent.h"
#include "KyScriptGroupEntity.h"
#include "KyStaticModelEntity.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace {
// A missing or malformed file fails the test through EXPECT but doesn't stop it, so the result is
// non-null either way.
std::unique_ptr<KyFastContainerData> readFlatCourseData(const char* path) {
    std::ifstream in(std::string(KY_SOURCE_DIR) + "/data/" + path, std::ios::binary);
    EXPECT_TRUE(in.good()) << path;
    const std::string text = kyReadRest(in);
    KyJsonContainer doc;
    KyJsonReader reader;
    EXPECT_TRUE(reader.loadFromString(doc, text)) << path << ": " << reader.getErrorText();
    return std::make_unique<KyFastContainerData>(doc);
}

// Z is up, so the eye must not be straight above or below the target. The far distance of 1000
// leaves room for the test that looks from 300 away.
KyCamera cameraAt(const KyVector3& eye, const KyVector3& target) {
    KyCamera camera;
    camera.setProjection(1.0f, 1.0f, 0.1f, 1000.0f);
    camera.setViewMatrix(eye, target, KyVector3(0, 0, 1));
    return camera;
}

void swapLightLists() {
    if (KyLightManager* lights = KyLightManager::instance()) lights->swapBuffers();
}

class KyFlatCourseTest : public KyModelContentFixture {
protected:
    // The base fixture comes first because it supplies the recording device and the model content.
    // The entity types are registered last, once the managers that their components report to
    // exist.
    void SetUp() override {
        KyModelContentFixture::SetUp();
        sort.create();
        sort->init(false);
        sort->postInit();
        KyGfxSort::hooks().frameHandOff = &swapLightLists;
        drawManager.create();
        lights.create();
        entities.create();
        entities->init();
        database = readFlatCourseData("Data/DBs/EntityFactoryDB.json");
        entities->addDatabaseLines(database->getRoot());
        entities->registerCreateFunction("KyScriptGroupEntity", &KyScriptGroupEntity::create);
        entities->registerCreateFunction("KyOnProjectInitializedEntity",
                                         [](const char*) { return KyOnProjectInitializedEntity::create(); });
        entities->registerType<KyAmbientLightEntity>();
        entities->registerType<KyDirectionalLightEntity>();
        entities->registerType<KyDynamicLightEntity>();
        entities->registerType<KyStaticModelEntity>();
    }
    // A test that has already released the root sets it to null, which keeps it from being
    // released twice here. Both hook tables are put back before the managers go, so nothing set
    // for this fixture reaches the next test.
    void TearDown() override {
        if (root) {
            root->preRelease();
            root->removeRef();
        }
        KyEntity::hooks() = {};
        KyGfxSort::hooks().frameHandOff = nullptr;
        entities.reset();
        lights.reset();
        drawManager.reset();
        sort.reset();
        KyModelContentFixture::TearDown();
    }
    // Loads, finishes and post-loads the project's root as the loader does.
    void loadFlatCourse() {
        // The project stays in a member, so its data outlives the entities loaded from it. A null
        // root ends only this function, which is why the caller checks HasFatalFailure.
        project = readFlatCourseData("Projects/Sandbox/FlatCourse.kyprj");
        const KyFastContainer data = project->getRoot()["RootEntity"];
        root = entities->createEntity(data["type"].asCString());
        ASSERT_NE(root, nullptr);
        root->setName("Root");
        root->load(data["data"]);
        root->finishLoad(nullptr, 0x811c9dc5u);
        root->postLoad();
    }
    // Draws one normal view of viewport 0 and hands the frame over.
    void drawFrame(const KyCamera& camera) {
        // Drops the previous frame's draws, so hullDraws sees this view alone.
        m_gfx->clearRecording();
        sort->setViewport(0);
        sort->setReflectionLayer(1);
        sort->setViewportLayer(KyGfxSortViewportLayer::World);
        sort->submitCamera(camera, 0);
        drawManager->draw(KyGfxDrawParams(camera));
        sort->submitFrame();
    }
    // The recorded draws of the hull's 12 triangles.
    std::vector<const KyNullGfx::Draw*> hullDraws() const {
        // The pointers lead into the device's recording and hold only until the next drawFrame
        // clears it.
        std::vector<const KyNullGfx::Draw*> out;
        for (const KyNullGfx::Draw& d : m_gfx->getDraws())
            if (d.primitiveCount == 12) out.push_back(&d);
        return out;
    }

    KyScopedComponent<KyGfxSort> sort;
    KyScopedComponent<Ky3dDrawManager> drawManager;
    KyScopedComponent<KyLightManager> lights;
    KyScopedComponent<KyEntityFactory> entities;
    std::unique_ptr<KyFastContainerData> database;
    std::unique_ptr<KyFastContainerData> project;
    KyEntity* root = nullptr;
};
}  // namespace

TEST_F(KyFlatCourseTest, ScriptSetsTheDefaultLightsAndTheLampReachesTheHullsConstants) {
    loadFlatCourse();
    ASSERT_FALSE(HasFatalFailure());
    // Loading alone must leave the light manager's default grey in place; the project's colours
    // arrive with the event below.
    EXPECT_EQ(lights->ambientLight.color.toWord(), KyColor(51, 51, 51, 255).toWord()) << "nothing before Trigger";
    EXPECT_EQ(lights->getTree().getLeafCount(), 0) << "the lamp starts off";
    EXPECT_EQ(drawManager->getComponentCount(), 3) << "the hull, the deck and the canopy are shown";

    // The event goes down the whole tree by its hashed name, and the start-up script answers it by
    // triggering the sun and the ambient light and turning on the lamp.
    root->handleEventRecursive(hashFnv32("OnProjectInitialized"), KyParams());
    EXPECT_EQ(lights->ambientLight.color.toWord(), KyColor(70, 80, 100, 255).toWord());
    EXPECT_EQ(lights->ambientLight.foliageColor.g, 110);
    const KyLightManager::KyDirectionalLight& sun = lights->directionalLight;
    EXPECT_EQ(sun.frontColor.toWord(), KyColor(255, 240, 210, 255).toWord());
    EXPECT_EQ(sun.backColor.b, 70);
    EXPECT_EQ(sun.position.z, 500.0f);
    // 0.5235988 radians is 30 degrees, so the direction is (0, 0.5, -0.866).
    EXPECT_NEAR(sun.direction.y, std::sin(0.5235988f), 1e-4f) << "the -Z axis tilted 30 degrees about X";
    EXPECT_NEAR(sun.direction.z, -std::cos(0.5235988f), 1e-4f);
    EXPECT_EQ(lights->getTree().getLeafCount(), 1) << "TurnOn lit the lamp";

    drawFrame(cameraAt(KyVector3(0, -30, 3), KyVector3(0, 0, 0)));
    std::vector<const KyNullGfx::Draw*> draws = hullDraws();
    ASSERT_EQ(draws.size(), 1u);
    ASSERT_FALSE(draws[0]->constants[0].empty());
    const std::vector<uint8_t>& vs = draws[0]->constants[0][0];
    // The constants are read at fixed byte offsets: twelve floats of directions from 144 to 192,
    // then twelve floats of colours from 192 to 240, the least size that holds both.
    ASSERT_GE(vs.size(), 240u);
    float directions[12], colors[12];
    std::memcpy(directions, vs.data() + 144, sizeof directions);
    std::memcpy(colors, vs.data() + 192, sizeof colors);
    // The lamp 8 m in front of the hull's centre and 0.5 m above it, at
    // full strength to 5 m and none at 20 m.
    const float dist = std::sqrt(64.0f + 0.25f);
    // The direction runs from the lamp towards the hull. The distance is sqrt(64.25) = 8.016,
    // which makes it about (0, 0.998, -0.062).
    EXPECT_NEAR(directions[1], 8.0f / dist, 1e-4f);
    EXPECT_NEAR(directions[2], -0.5f / dist, 1e-4f);
    // Strength falls in a straight line over the 15 m between 5 and 20: (20 - 8.016) / 15 = 0.799.
    // Red is at full value; green is 200 / 255 of that, about 0.627.
    EXPECT_NEAR(colors[0], (20.0f - dist) / 15.0f, 1e-4f);
    EXPECT_NEAR(colors[1], (200.0f / 255.0f) * (20.0f - dist) / 15.0f, 1e-4f);
    // Each light takes four floats, so indices 4 to 11 are the second and third lights, which must
    // be zero when unused.
    for (int i = 4; i < 12; ++i) EXPECT_EQ(colors[i], 0.0f) << "one light only";

    // Looking away: the hull and the props are culled and nothing draws.
    drawFrame(cameraAt(KyVector3(0, -30, 3), KyVector3(0, -60, 3)));
    EXPECT_TRUE(hullDraws().empty());
    // One rejection each for the hull, the deck and the canopy.
    EXPECT_EQ(drawManager->getDrawRejected(), 3u);

    // Released by hand while the lamp is still on, to show that preRelease alone takes the light
    // out of the tree and the models out of the draw manager.
    root->preRelease();
    EXPECT_EQ(lights->getTree().getLeafCount(), 0) << "released while lit: no light left";
    EXPECT_EQ(drawManager->getComponentCount(), 0);
    root->removeRef();
    // Tells TearDown that the root is already gone.
    root = nullptr;
}

// Builds the light entities directly and fires their scripts without loading the project, so root
// stays null and each entity is cleaned up by the test itself.
TEST_F(KyFlatCourseTest, LightEntitiesTheLastTriggerWinsAndTurnOnIsIdempotent) {
    KyAmbientLightEntity a, b;
    a.color = KyColor(1, 2, 3, 255);
    b.color = KyColor(9, 8, 7, 255);
    b.defaultLight = false;  // decides nothing at run time
    b.getComponent<KyScriptComponent>()->fire("Trigger");
    a.getComponent<KyScriptComponent>()->fire("Trigger");
    EXPECT_EQ(lights->ambientLight.color.toWord(), a.color.toWord());
    // Firing b a second time shows that the latest call decides, rather than the first call or the
    // order of creation.
    b.getComponent<KyScriptComponent>()->fire("Trigger");
    EXPECT_EQ(lights->ambientLight.color.toWord(), b.color.toWord());

    // A motion moves only the sun's position and direction.
    KyDirectionalLightEntity sun;
    sun.frontColor = KyColor(10, 20, 30, 255);
    sun.getComponent<KyScriptComponent>()->fire("Trigger");
    // Changes only the motion's transform; onMotionUpdate then passes it on to the light manager.
    sun.getMotion()->transform.setTranslation(KyVector3(5, 6, 7));
    sun.onMotionUpdate();
    EXPECT_EQ(lights->directionalLight.position.x, 5.0f);
    // The motion holds a translation and no rotation, so the light still points along -Z. The
    // colour set by Trigger stays as it was.
    EXPECT_EQ(lights->directionalLight.direction.z, -1.0f);
    EXPECT_EQ(lights->directionalLight.frontColor.b, 30);
    EXPECT_EQ(sun.getTransform()->getWorldPosition().x, 0.0f) << "the entity itself does not move";

    // On the heap because removeRef below destroys it; lamp must not be used after that call.
    auto* lamp = new KyDynamicLightEntity();
    KyScriptComponent* script = lamp->getComponent<KyScriptComponent>();
    // Turning off a lamp that was never on must change nothing.
    script->fire("TurnOff");
    EXPECT_EQ(lights->getTree().getLeafCount(), 0);
    script->fire("TurnOn");
    script->fire("TurnOn");
    EXPECT_EQ(lights->getTree().getLeafCount(), 1);
    // Moving the entity refreshes the light's place in the tree.
    KyMatrix moved;
    moved.setTranslation(KyVector3(100, 0, 0));
    lamp->getTransform()->setWorldTransform(moved, true);
    // The box reaches 50 to each side of the light, so moving it to x = 100 puts the lower edge at
    // 100 - 50 = 50.
    EXPECT_EQ(lamp->getLight().getTreeLeaf()->box.min.x, 50.0f);
    lamp->removeRef();
    EXPECT_EQ(lights->getTree().getLeafCount(), 0) << "destroyed while lit";
}

TEST_F(KyFlatCourseTest, StaticModelBlendsItsColourAndStopsAtItsDrawDistance) {
    // The factor is the weight of the first colour: 255 * 0.5 + 160 * 0.5 = 207.5, rounded to 208.
    EXPECT_EQ(Ky3dDrawStaticModelComponent::blendColor(KyColor(255, 255, 255, 255), KyColor(160, 160, 160, 255), 0.5f)
                  .r,
              208);
    // An uneven factor shows which side it weighs. Red is 255 * 0.25 = 63.75, rounded to 64; green
    // and alpha are 255 * 0.75 = 191.25, rounded to 191; equal blues stay at 100.
    const KyColor half = Ky3dDrawStaticModelComponent::blendColor(KyColor(255, 0, 100, 0), KyColor(0, 255, 100, 255), 0.25f);
    EXPECT_EQ(half.toWord(), KyColor(64, 191, 100, 191).toWord()) << "alpha blends like the others";

    KyStaticModelEntity hull;
    Ky3dDrawStaticModelComponent* model = hull.getModel();
    model->modelAsset = "TinyHull";
    model->reload();  // no configuration manager: high quality reads as false
    // Set after the reload, since a reload can change the distance, as the end of this test shows.
    model->drawDistance = 30.0f;
    hull.onPostLoad();
    ASSERT_NE(model->getModel(), nullptr);
    EXPECT_EQ(model->getModelBounds().max.y, 2.0f);
    EXPECT_EQ(model->getBounds().max.x, 1.0f);

    // The eye exactly at "Draw Distance" from the bounds' centre: not drawn.
    drawFrame(cameraAt(KyVector3(0, -30, 0), KyVector3(0, 0, 0)));
    EXPECT_TRUE(hullDraws().empty());
    // Just inside the limit: the model draws only while the distance is below 30, so 30 itself is
    // out and 29.9 is in.
    drawFrame(cameraAt(KyVector3(0, -29.9f, 0), KyVector3(0, 0, 0)));
    ASSERT_EQ(hullDraws().size(), 1u);
    float color[4];
    // Skips the first 16 bytes, one vector of four floats, to reach the colour.
    std::memcpy(color, hullDraws()[0]->constants[1][0].data() + 16, sizeof color);
    EXPECT_EQ(color[0], 1.0f) << "shadowValue 1 draws in Color";

    // With "HighQualityScreenShots" set, a reload drops the draw distance.
    KyScopedComponent<KyConfigManager> config;
    // Created only now so that the reload above ran without a manager; the setting takes effect at
    // the next reload.
    config.create();
    config->initFromData(parse(R"({"Parameters": [{"Name": "HighQualityScreenShots", "Type": "Bool", "Default": true}]})"),
                         "");
    model->reload();
    // Ten times the old draw distance, yet still inside the camera's far distance, so only the
    // dropped limit can explain the draw.
    drawFrame(cameraAt(KyVector3(0, -300, 0), KyVector3(0, 0, 0)));
    EXPECT_EQ(hullDraws().size(), 1u);
    // The entity lives on the stack and TearDown knows only root, so it is released here before it
    // goes out of scope.
    hull.onPreRelease();
}
