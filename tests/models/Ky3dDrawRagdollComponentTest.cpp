// The ragdoll draw component over a fake ragdoll and a fake particle
// service: the splash effect and its hand-over of the ragdoll, posing from
// the bodies only while they simulate, and the draw and shadow rules.
#include "Ky3dDrawRagdollComponent.h"
#include "KyAnimatedModelContent.h"
#include "KyAnimatedModelInstance.h"
#include "KyCamera.h"
#include "KyEntity.h"
#include "KyExpectVecNear.h"
#include "KyGfxDrawParams.h"
#include "KyGfxDrawShadowParams.h"
#include "KyGfxSort.h"
#include "KyPfxServiceIF.h"
#include "KyPfxSystemInstanceIF.h"
#include "KyRagdollIF.h"
#include "KySkeleton.h"

#include <string>
#include <vector>

namespace {
// Stands in for the physics and particle sides with fakes that record what they are told, then
// drives the component through load, ragdoll creation, start, tick, draw and release. The fixture
// installs the fakes through the ragdoll factory and the service instance before a component is
// built, because the component obtains both from there. Results are read from the fakes, from the
// posed model, or, in the pass tests, from the number of entries added to the sort queue.
class KyRagdollFake : public KyRagdollIF {
public:
    // The factory hands its result to the component as an interface pointer, so this static is how
    // a test reaches the fake's recorded fields.
    KyRagdollFake() { s_last = this; }
    ~KyRagdollFake() override {
        // Cleared only when this is still the newest fake, so destroying an older one does not
        // lose a newer.
        if (s_last == this) s_last = nullptr;
    }
    bool create(KySkeleton* skeleton, const KyFastContainer& description, KyEntity*,
                const CreateParams& params) override {
        createdBones = skeleton->getBoneCount();
        mask = params.collisionMask;
        water = params.waterSimulation;
        hadDescription = !description.isNull();
        return true;
    }
    void startSimulation(const KyMatrix&, const KyMatrix*, int32_t count, const KyVector3&,
                         const KyVector3&) override {
        startedBones = count;
        simulating = true;
    }
    void stopSimulation() override { simulating = false; }
    bool isSimulating() const override { return simulating; }
    void getBoneMatrices(const KyMatrix&, KyMatrix* out, int32_t count) const override {
        for (int32_t i = 0; i < count; ++i) {
            out[i] = KyMatrix::kIdentity;
            // Bone i sits at i times bonePosition: with (0, 0, 3), bone 0 stays at the origin and
            // bone 1 is at (0, 0, 3).
            out[i].setTranslation(bonePosition * float(i));
        }
    }

    static KyRagdollIF* make() { return new KyRagdollFake(); }
    inline static KyRagdollFake* s_last = nullptr;
    int32_t createdBones = -1, startedBones = -1;
    uint16_t mask = 0;
    bool water = false, hadDescription = false, simulating = false;
    KyVector3 bonePosition{0, 0, 1};
};

class KyPfxFake final : public KyPfxSystemInstanceIF {
public:
    void start() override { ++starts; }
    void stop(bool hardKill) override { stops.push_back(hardKill); }
    void tick(float dt, bool) override { ticked += dt; }
    void draw(const KyGfxDrawParams&) override { ++draws; }
    // Lies far from the entity position used in the tick test, so a missing merge with the
    // effect's bounds would show in the result.
    KyAabb getWorldBounds() const override { return KyAabb(KyVector3(-9, 0, 0), KyVector3(-8, 1, 1)); }
    // Stores the pointer even when it is null, and answers 1 only for a ragdoll with a splash
    // emitter present.
    int32_t setSplashRagdoll(KyRagdollIF* r) override {
        ragdoll = r;
        return hasSplashEmitter && r ? 1 : 0;
    }
    int starts = 0, draws = 0;
    std::vector<bool> stops;
    float ticked = 0.0f;
    KyRagdollIF* ragdoll = nullptr;
    bool hasSplashEmitter = true;
};

class KyPfxServiceFake : public KyPfxServiceIF {
public:
    KyPfxSystemInstanceIF* createSystemInstance(const char* path) override {
        // Recorded before the path is judged, so failed requests are listed too.
        asked.push_back(path);
        if (std::string(path) != "Splash/Drops") return nullptr;
        live = new KyPfxFake();
        return live;
    }
    // Tracks one live instance at a time and ignores a pointer that is not it. The address is kept
    // in released for comparison only, since the object is gone by then.
    void releaseSystemInstance(KyPfxSystemInstanceIF* instance) override {
        if (instance == live) {
            released = live;
            delete live;
            live = nullptr;
        }
    }
    std::vector<std::string> asked;
    KyPfxFake* live = nullptr;
    const void* released = nullptr;
};

class KyRagdollDrawTest : public KyAnimatedModelFixture {
protected:
    void SetUp() override {
        KyAnimatedModelFixture::SetUp();
        KyRagdollIF::factory() = &KyRagdollFake::make;
        KyPfxServiceIF::setInstance(&m_pfx);
        m_buoy.setModelAsset("Buoy");
        ASSERT_TRUE(m_buoy.hasModel());
    }
    void TearDown() override {
        // Undoes SetUp in reverse: the model is cleared first, and the base fixture goes down
        // last.
        m_buoy.clear();
        KyPfxServiceIF::setInstance(nullptr);
        KyRagdollIF::factory() = nullptr;
        KyAnimatedModelFixture::TearDown();
    }
    KyPfxServiceFake m_pfx;
    KyAnimatedModelInstance m_buoy;
};
}  // namespace

// The order of the cases matters: the one that makes an effect comes last, so the service's
// released pointer is still null while the first two compare it with their null effect.
TEST_F(KyRagdollDrawTest, SplashEffectIsMadeOnlyFromAParticleSystemPath) {
    const struct {
        const char* path;
        bool effect;
    } cases[] = {{"", false}, {"No/Such", false}, {"Splash/Drops", true}};
    for (const auto& c : cases) {
        KyEntity owner(0);
        Ky3dDrawRagdollComponent ragdoll(&owner);
        ragdoll.splashPfx = c.path;
        ragdoll.onPostLoad();
        EXPECT_EQ(ragdoll.getSplashEffect() != nullptr, c.effect) << c.path;
        // The ragdoll works either way.
        ASSERT_NE(ragdoll.getRagdoll(), nullptr);
        EXPECT_TRUE(ragdoll.createRagdoll(&m_buoy));
        // The Buoy skeleton has two bones; the tick test counts on the same number.
        EXPECT_EQ(KyRagdollFake::s_last->createdBones, 2);
        EXPECT_EQ(KyRagdollFake::s_last->mask, 0xFFFF);
        ragdoll.startSimulation(KyVector3(), KyVector3());
        EXPECT_TRUE(ragdoll.getRagdoll()->isSimulating()) << c.path;
        if (c.effect) {
            EXPECT_EQ(m_pfx.live->ragdoll, ragdoll.getRagdoll()) << "the splash emitters hold the ragdoll";
            EXPECT_EQ(m_pfx.live->starts, 1);
            ragdoll.stopSimulation();
            ASSERT_EQ(m_pfx.live->stops.size(), 1u);
            EXPECT_FALSE(m_pfx.live->stops[0]) << "stopping lets the particles live out";
        }
        // Read before the release, because the getter returns null afterwards.
        const void* effect = ragdoll.getSplashEffect();
        ragdoll.onPreRelease();
        EXPECT_EQ(ragdoll.getSplashEffect(), nullptr);
        EXPECT_EQ(m_pfx.released, effect);
        // In the cases without an effect nothing has called stopSimulation, so here onPreRelease
        // itself must end the simulation. The ragdoll object is still there to be asked.
        EXPECT_FALSE(ragdoll.getRagdoll()->isSimulating());
    }
    EXPECT_EQ(m_pfx.asked, (std::vector<std::string>{"No/Such", "Splash/Drops"})) << "an empty path asks nothing";
}

TEST_F(KyRagdollDrawTest, TickPosesFromTheBodiesOnlyWhileSimulating) {
    KyEntity owner(0);
    owner.getTransform()->setWorldPosition(KyVector3(10, 0, 0), false);
    Ky3dDrawRagdollComponent ragdoll(&owner);
    ragdoll.splashPfx = "Splash/Drops";
    ragdoll.onPostLoad();
    ASSERT_TRUE(ragdoll.createRagdoll(&m_buoy));
    KyRagdollFake* fake = KyRagdollFake::s_last;
    // The index changes when a new pose is swapped in, so comparing with this value tells whether
    // a tick posed the model.
    const int32_t drawIndex = m_buoy.drawIndex;

    ragdoll.tick(0.1f);
    EXPECT_EQ(m_buoy.drawIndex, drawIndex) << "not simulating: nothing is posed";
    EXPECT_EQ(m_pfx.live->ticked, 0.0f);

    ragdoll.startSimulation(KyVector3(), KyVector3());
    EXPECT_EQ(fake->startedBones, 2);
    // Moved after the start, so the pose has to come from the bodies as they are at the tick.
    fake->bonePosition = KyVector3(0, 0, 3);
    ragdoll.tick(0.1f);
    EXPECT_NE(m_buoy.drawIndex, drawIndex) << "posed and swapped";
    expectVecNear(m_buoy.boneMatrices[1].getTranslation(), KyVector3(0, 0, 3), 0.0f);
    // Bone 1 at (0,0,3) grown by the 0.3 m margin, under the entity, widened by the splash.
    expectVecNear(ragdoll.getBounds().min, KyVector3(-9, -0.3f, 0), 1e-5f);
    expectVecNear(ragdoll.getBounds().max, KyVector3(10.3f, 1, 3.3f), 1e-5f);
    EXPECT_FLOAT_EQ(m_pfx.live->ticked, 0.1f);
    // The service fake deletes an effect only when it is released, so the component has to give it
    // back.
    ragdoll.onPreRelease();
}

namespace {
// Adds a real sort queue, so that draws can be counted. The base TearDown clears the model a
// second time, so clearing an already empty model has to be harmless.
class KyRagdollDrawPassTest : public KyRagdollDrawTest {
protected:
    void SetUp() override {
        KyRagdollDrawTest::SetUp();
        // The model's materials and meshes make their sort objects when the
        // queue exists: load it again after the queue.
        m_buoy.clear();
        m_sort.create();
        ASSERT_TRUE(m_sort->init(false));
        m_sort->postInit();
        m_buoy.setModelAsset("Buoy");
        ASSERT_TRUE(m_buoy.hasModel());
    }
    void TearDown() override {
        // The model's sort objects go back to the queue before it goes.
        m_buoy.clear();
        m_sort.reset();
        KyRagdollDrawTest::TearDown();
    }
    KyScopedComponent<KyGfxSort> m_sort;
};
}  // namespace

// The eye at (0, -8, 1) is 8 from the centre of the box, (0, 0, 1). A draw distance of 8 therefore
// gives nothing and 8.5 gives both passes, though the nearest face is only 7 away. Alpha 128 keeps
// the draw and drops the shadow.
TEST_F(KyRagdollDrawPassTest, NeverInReflectionsNoShadowWhileFadedNothingAtDistanceZero) {
    KyCamera camera;
    camera.setProjection(0.8f, 1.0f, 0.1f, 100.0f);
    camera.setViewMatrix(KyVector3(0, -8, 1), KyVector3(0, 0, 1), KyVector3(0, 0, 1));
    const struct {
        bool reflection;
        uint8_t alpha;
        float drawDistance;
        int draws, shadows;
    } cases[] = {
        {false, 255, FLT_MAX, 1, 1}, {true, 255, FLT_MAX, 0, 0}, {false, 128, FLT_MAX, 1, 0},
        {false, 255, 0.0f, 0, 0},    {false, 255, 8.0f, 0, 0},   {false, 255, 8.5f, 1, 1},
    };
    for (const auto& c : cases) {
        KyEntity owner(0);
        Ky3dDrawRagdollComponent ragdoll(&owner);
        ragdoll.drawDistance = c.drawDistance;
        ASSERT_TRUE(ragdoll.createRagdoll(&m_buoy));
        // Bounds are set by hand because the ragdoll never simulates here and no tick runs to
        // compute them.
        ragdoll.updateVisibility(KyAabb(KyVector3(-1, -1, 0), KyVector3(1, 1, 2)));
        // The model is shared by the cases, so its alpha must be set in each one or the faded
        // value would carry over.
        m_buoy.color.a = c.alpha;
        KyGfxDrawParams params(camera);
        params.flag = c.reflection;
        KyGfxDrawShadowParams shadow;
        // The shadow pass gets the same eye, and its one cascade the camera's own matrix, so both
        // passes judge the box from the same place.
        shadow.eye = params.eye;
        shadow.flag = c.reflection ? 1 : 0;
        shadow.cascadeCount = 1;
        shadow.cascadeMatrices[0] = camera.getViewProjection();
        const int before = m_sort->getSubmitEntryCount();
        ragdoll.draw(params);
        const int draws = m_sort->getSubmitEntryCount() - before;
        ragdoll.drawShadow(shadow);
        // Entries pile up across both passes, so the draw's share is subtracted too: for an opaque
        // model in range the count rises by 2, giving 1 and 1.
        const int shadows = m_sort->getSubmitEntryCount() - before - draws;
        EXPECT_EQ(draws, c.draws) << c.reflection << " " << int(c.alpha) << " " << c.drawDistance;
        EXPECT_EQ(shadows, c.shadows) << c.reflection << " " << int(c.alpha) << " " << c.drawDistance;
        // The queue is submitted and flushed while this case's component still exists; the next
        // case then takes a fresh starting count.
        m_sort->submitFrame();
        m_sort->flush();
    }
}
