// The prop sample from data/, run headless in whole frames: the dynamic
// crate falls onto the static base and comes to rest on it; the animated
// buoy cross-fades from its sway into the sway again, layers its baked
// additive nod and fades its alpha in, all driven by script entities; and
// the flag attached to the buoy's top bone rides along.
#include "KyReadRest.h"
#include "../models/KyAnimatedModelContent.h"
#include "Ky3dDrawAnimatedModelComponent.h"
#include "KyAnimatedPropEntity.h"
#include "KyAnimatedSkeleton.h"
#include "KyAnimationControl.h"
#include "KyDynamicPropEntity.h"
#include "KyDynamics.h"
#include "KyDynamicsRegistration.h"
#include "KyEntitiesRegistration.h"
#include "KyEntityFactory.h"
#include "KyFakeSys.h"
#include "KyFastContainerData.h"
#include "KyJsonReader.h"
#include "KyModelsRegistration.h"
#include "KyProject.h"
#include "KyPropEntity.h"
#include "KyRigidBody.h"
#include "KyRigidBodyComponent.h"
#include "KyTickManager.h"
#include "KyTransformComponent.h"
#include "KyTransformEntity.h"
#include "KyTypeRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace {
// Binary mode keeps the bytes as they are. A missing file is reported with its path but does not
// stop the caller, which goes on with whatever was read.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << path;
    return kyReadRest(in);
}

class PropSampleRun : public KyAnimatedModelFixture {
protected:
    void SetUp() override {
        KyAnimatedModelFixture::SetUp();
        // The nod and the animation list are copied from the sample data into the fixture's
        // content, so the test runs on the real files.
        write("Data/Models/BuoyNod.json", readText(std::string(KY_SOURCE_DIR) + "/data/Data/Models/BuoyNod.json"));
        write("Data/AssetLists/Animations.json", readText(std::string(KY_SOURCE_DIR) + "/data/Data/AssetLists/Animations.json"));
        write("Data/Models/TwoBoneWave.json", "{}");
        write("Data/AssetLists/StaticModels.json",
              R"js({"TinyHull": {"File": "Data/Models/TinyHull.json", "Hull": "Default"}})js");
        // Restarted after the writes so that the factory reads the new lists. Its fatal failures
        // return only from the helper, hence the check that follows.
        restartFactory();
        if (HasFatalFailure()) return;

        tm.create();
        tm->init();
        dynamics.create();
        dynamics->init(true, 6, 1.0f / 90.0f);
        // Twice 9.806, along -Z.
        dynamics->setGravity(KyVector3(0, 0, -19.612f));
        entities.create();
        entities->init();
        {
            KyJsonContainer db;
            KyJsonReader dbReader;
            ASSERT_TRUE(dbReader.loadFromString(
                db, readText(std::string(KY_SOURCE_DIR) + "/data/Data/DBs/EntityFactoryDB.json")));
            // The parsed document ends with this block. The container built from it is a member,
            // so it stays alive next to the factory that was given its root.
            m_database = std::make_unique<KyFastContainerData>(db);
            entities->addDatabaseLines(m_database->getRoot());
        }
        KyTypeRegistry registry;
        // The registry only collects the types; the loop below passes their create functions to
        // the factory. This has to happen before createRootEntity, which builds the project's
        // entities by type.
        registerEntitiesTypes(registry);
        registerModelsTypes(registry);
        registerDynamicsTypes(registry);
        for (const KyTypeRegistry::EntityType& t : registry.getEntityTypes())
            entities->registerCreateFunction(t.name.c_str(), t.create);

        KyJsonContainer doc;
        KyJsonReader reader;
        const std::string text = readText(std::string(KY_SOURCE_DIR) + "/data/Projects/Sandbox/PropSample.kyprj");
        ASSERT_TRUE(reader.loadFromString(doc, text)) << reader.getErrorText();
        m_data = std::make_unique<KyFastContainerData>(doc);
        // Owned by hand: TearDown releases the project and drops this reference.
        project = new KyProject();
        ASSERT_TRUE(project->createRootEntity(m_data->getRoot(), "Sandbox/PropSample", nullptr));
        KyEntity* root = project->getRootEntity();
        // dynamic_cast gives null both for a missing entity and for one of the wrong type, so the
        // single assert below covers the two cases.
        base = dynamic_cast<KyPropEntity*>(root->findEntity("Root/Base"));
        crate = dynamic_cast<KyDynamicPropEntity*>(root->findEntity("Root/Crate"));
        buoy = dynamic_cast<KyAnimatedPropEntity*>(root->findEntity("Root/Buoy"));
        flag = dynamic_cast<KyTransformEntity*>(root->findEntity("Root/Flag"));
        ASSERT_TRUE(base && crate && buoy && flag);
        project->initialize();
    }
    void TearDown() override {
        // Null when SetUp stopped early. Otherwise the project goes first, because its entities
        // still use the factory, the physics and the tick manager reset below.
        if (project) {
            project->release();
            project->removeRef();
        }
        entities.reset();
        dynamics.reset();
        tm.reset();
        // The hooks are shared by all entities and outlive the fixture. They are cleared so that a
        // later test does not call into objects that are gone.
        KyEntity::hooks() = {};
        KyAnimatedModelFixture::TearDown();
    }
    void frame() {
        // The clock moves before the tick, so that the tick sees 1/30 s of elapsed time. Time
        // comes from the fake clock, which makes the run independent of the machine's speed.
        sys.advance(1.0 / 30.0);
        tm->tick();
    }

    KyFakeSys sys;
    KyScopedComponent<KyTickManager> tm;
    KyScopedComponent<KyDynamics> dynamics;
    KyScopedComponent<KyEntityFactory> entities;
    std::unique_ptr<KyFastContainerData> m_database;
    std::unique_ptr<KyFastContainerData> m_data;
    KyProject* project = nullptr;
    KyPropEntity* base = nullptr;
    KyDynamicPropEntity* crate = nullptr;
    KyAnimatedPropEntity* buoy = nullptr;
    KyTransformEntity* flag = nullptr;
};
}  // namespace

TEST_F(PropSampleRun, CrateRestsOnTheBaseAndTheBuoyAnimatesFadesAndCarriesItsFlag) {
    ASSERT_NE(crate->getRigidBody()->getBody(), nullptr);
    ASSERT_NE(buoy->getModel()->animatedSkeleton, nullptr);
    const float crateStart = crate->getTransform()->getWorldTransform().getTranslation().z;
    // The highest count is kept because the cross-fade is over by the end, when only one control
    // is left.
    int mostBlended = 0;
    // Below any real alpha, so the first comparison passes.
    float lastAlpha = -1.0f;
    bool alphaRose = true;
    std::vector<KyVector3> flagPath;
    // 120 frames of 1/30 s make 4 s, in which the fall, the cross-fade and the alpha fade all have
    // to finish.
    for (int i = 0; i < 120; ++i) {
        frame();
        // Fetched anew each frame instead of being kept from before the tick.
        const KyAnimatedSkeleton* skeleton = buoy->getModel()->animatedSkeleton;
        ASSERT_NE(skeleton, nullptr);
        mostBlended = std::max(mostBlended, int(skeleton->blendedControls.size()));
        const float alpha = buoy->getModel()->alpha;
        // Once false it stays false, so a single drop in alpha anywhere in the run is remembered.
        // Equal values are allowed.
        alphaRose = alphaRose && alpha >= lastAlpha;
        lastAlpha = alpha;
        flagPath.push_back(flag->getTransform()->getWorldTransform().getTranslation());
    }

    const KyVector3 rest = crate->getTransform()->getWorldTransform().getTranslation();
    EXPECT_LT(crateStart, 3.5f);
    // The position is the crate's centre: the top at 0.5 plus half the crate's height, 0.5, makes
    // 1.
    EXPECT_NEAR(rest.z, 1.0f, 0.05f) << "the crate's underside lies on the base's top (z 0.5)";
    EXPECT_NEAR(rest.x, 0.0f, 0.05f);
    // A small limit rather than zero, since the solver may leave a little motion in a resting
    // body.
    EXPECT_LT(crate->getRigidBody()->getBody()->getLinearVelocity().length(), 0.1f);

    const KyAnimatedSkeleton* skeleton = buoy->getModel()->animatedSkeleton;
    EXPECT_EQ(mostBlended, 2) << "the second sway cross-fades in over the first";
    // The first sway has been dropped after the cross-fade, and the second carries the full weight
    // alone.
    ASSERT_EQ(skeleton->blendedControls.size(), 1);
    EXPECT_FLOAT_EQ(skeleton->blendedControls[0]->weight, 1.0f);
    EXPECT_FALSE(buoy->isBlending());
    // Additive layers are kept apart from the blended controls, so the nod does not add to the
    // count of 2 above.
    ASSERT_EQ(buoy->getAdditiveLayers().size(), 1u) << "the nod layer";
    EXPECT_FLOAT_EQ(buoy->getAdditiveLayers().begin()->second.control->weight, 1.0f);
    EXPECT_EQ(skeleton->additiveControls.size(), 1);
    EXPECT_TRUE(alphaRose);
    EXPECT_FLOAT_EQ(lastAlpha, 1.0f) << "the fade ran to its end";

    // The flag rides the top bone: about 2.5 m from the buoy's foot, moving.
    float travelled = 0.0f;
    // Starts at 1 because each step compares a position with the one before it.
    for (size_t i = 1; i < flagPath.size(); ++i) {
        const KyVector3 d = flagPath[i] - flagPath[i - 1];
        travelled += d.length();
        const KyVector3 fromFoot = flagPath[i] - KyVector3(10, -400, 0);  // the buoy's foot
        // A steady distance from the foot with a changing position means the flag swings with the
        // bone. A flag left behind at a fixed place would fail the distance or the travel check.
        EXPECT_NEAR(fromFoot.length(), 2.5f, 0.3f) << i;
        EXPECT_GT(flagPath[i].z, 1.5f) << i;
    }
    // Adds up the length of each step, so a sway that returns to its start still counts instead of
    // cancelling out.
    EXPECT_GT(travelled, 1.0f);
}
