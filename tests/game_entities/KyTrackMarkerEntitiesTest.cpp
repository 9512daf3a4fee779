// Grid slots and their boost-start output, out-of-bounds boxes, the inert
// jump point and the test camera.
#include "KyBoatEntity.h"
#include "KyBoatManager.h"
#include "KyDevJumpPointEntity.h"
#include "KyDynamicsTestWorld.h"
#include "KyEventManager.h"
#include "KyGridPositionEntity.h"
#include "KyOutOfBoundsBoxEntity.h"
#include "KyParams.h"
#include "KyScopedComponent.h"
#include "KyScriptComponent.h"
#include "KyTestCameraEntity.h"
#include "KyTickManager.h"
#include "KyTransformComponent.h"
#include "KyViewportManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Creates entities with new, drives onPostLoad, script inputs, ticks and onPreRelease by hand, and
// gives each entity back with removeRef. Where a test needs a manager, it is a scoped instance
// made before the entities that register with it. The boost start test also joins the parts up:
// the boat finds its slot through nearestSlot, installed as a hook, and the slot's output carries
// the boat to a Listener's input.
KyEntity* nearestSlot(const KyVector3& position) {
    return KyBoatManager::instance()->findNearestGridPosition(position);
}

KyMatrix placed(const KyVector3& at) {
    KyMatrix m = KyMatrix::kIdentity;
    m.setTranslation(at);
    return m;
}

// An entity with one input that records who reached it.
class Listener : public KyEntity {
public:
    Listener() : KyEntity(0) { m_script = addComponent(new KyScriptComponent(this, 100, true)); }
    // Adds an input named after the output and connects the two. The callback captures this, so
    // the listener must outlive the last firing of the source.
    void listenTo(KyScriptComponent& source, const char* output) {
        KyScriptPlug* in = m_script->addInputPlug(output, KyParamDecl(), [this](const KyParams& p) {
            KyParams::KyAccessor a(p);
            // An argument that is not an entity is recorded as null, so the size of heard counts
            // the calls and the entry shows whether an entity arrived.
            heard.push_back(a.verifyNextType(KyParams::kEntity) ? a.getEntity() : nullptr);
            return KyRetVal::none();
        });
        source.getPlug(output)->connect(in);
    }
    std::vector<KyEntity*> heard;

private:
    KyScriptComponent* m_script;
};

}  // namespace

TEST(GridPosition, SlotsSortByteWiseAndTheTimeTrialSlotStaysOutOfTheGrid) {
    // The managers come first because the slots register with them in onPostLoad.
    KyScopedComponent<KyEventManager> events{std::in_place};
    KyScopedComponent<KyBoatManager> manager{std::in_place};
    std::vector<KyGridPositionEntity*> slots;
    // Byte order: "B" 0x42 < "_" 0x5F < "a" 0x61 < "b" < "\xC3\xA9" (é).
    for (const char* name : {"b", "\xC3\xA9", "a", "_", "B"}) {
        auto* e = new KyGridPositionEntity();
        e->setName(name);
        slots.push_back(e);
    }
    auto* trial = new KyGridPositionEntity();
    // "0" is 0x30 and would sort ahead of "B", so a trial slot wrongly put in the grid would show
    // up as the first name.
    trial->setName("0");
    trial->setType("Time Trial");
    slots.push_back(trial);
    for (KyGridPositionEntity* e : slots) e->onPostLoad();
    std::vector<std::string> names;
    for (KyGridPositionEntity* e : manager->getGridPositions()) names.push_back(e->getName());
    // The last name guards the byte order: compared as signed chars, 0xC3 would be -61 and sort
    // first.
    EXPECT_EQ(names, (std::vector<std::string>{"B", "_", "a", "b", "\xC3\xA9"}));
    EXPECT_EQ(manager->getTimeTrialPosition(), trial);
    // Each slot has to leave the manager before its reference is dropped, or the manager would
    // keep a pointer to a released entity.
    for (KyGridPositionEntity* e : slots) e->onPreRelease();
    EXPECT_TRUE(manager->getGridPositions().empty());
    EXPECT_EQ(manager->getTimeTrialPosition(), nullptr);
    for (KyGridPositionEntity* e : slots) e->removeRef();
}

TEST(GridPosition, ABoostStartFiresTheNearestSlotsOutputWithTheBoat) {
    KyScopedComponent<KyEventManager> events{std::in_place};
    KyScopedComponent<KyBoatManager> manager{std::in_place};
    KyBoatEntity::hooks().findNearestGridPosition = &nearestSlot;
    auto* near = new KyGridPositionEntity();
    auto* far = new KyGridPositionEntity();
    near->setName("Grid1");
    far->setName("Grid2");
    // The boat keeps its default transform, so the slot at 2 is meant to win over the one at 40.
    near->getTransform()->setWorldTransform(placed({2, 0, 0}), false);
    far->getTransform()->setWorldTransform(placed({40, 0, 0}), false);
    near->onPostLoad();
    far->onPostLoad();
    auto* listener = new Listener();
    listener->listenTo(*near->getScript(), "OnBoostStart");
    auto* other = new Listener();
    other->listenTo(*far->getScript(), "OnBoostStart");
    // Static, so that the resolver lambda below can name it without a capture.
    static KyBoatEntity* boat = nullptr;
    boat = new KyBoatEntity();
    boat->setName("Boat");
    // Answers only for the hash of the boat's long name; any other hash gives null.
    KyParams::resolvers().findEntity = [](uint32_t hash) -> KyEntity* {
        return hash == boat->hashLongName() ? boat : nullptr;
    };
    boat->notifyBoostStart();
    ASSERT_EQ(listener->heard.size(), 1u);
    EXPECT_EQ(listener->heard[0], boat);
    EXPECT_TRUE(other->heard.empty());
    // Both hooks are global. Left in place they would reach into later tests, and the resolver
    // would read a boat that has been released.
    KyBoatEntity::hooks().findNearestGridPosition = nullptr;
    KyParams::resolvers().findEntity = nullptr;
    near->onPreRelease();
    far->onPreRelease();
    for (KyEntity* e : std::vector<KyEntity*>{near, far, listener, other, boat}) e->removeRef();
}

TEST(OutOfBoundsBox, FacesAreOutsideAndTheBoxFollowsItsAxes) {
    auto* box = new KyOutOfBoundsBoxEntity();
    KyMatrix m = KyMatrix::kIdentity;  // a quarter turn: X along world +Y
    // Row 0 is the box's own X axis and row 1 its Y axis, which now points along world -X.
    m.setRow(0, KyVector3(0, 1, 0), 0.0f);
    m.setRow(1, KyVector3(-1, 0, 0), 0.0f);
    m.setTranslation({10, 0, 0});
    box->getTransform()->setWorldTransform(m, false);
    // The scale acts as half extents along the box's axes. After the turn, 4 covers world Y from
    // -4 to 4, 2 covers world X from 8 to 12, and 1 covers Z from -1 to 1.
    box->getTransform()->setLocalScale({4, 2, 1}, false);
    struct Case {
        KyVector3 p;
        bool inside;
    } cases[] = {
        {{10, 0, 0}, true},     {{10, 3.9f, 0}, true},  {{10, 4, 0}, false},  // on the X face
        {{12, 0, 0}, false},    {{11.9f, 0, 0}, true},  {{10, 0, 1}, false},  // Y and Z faces
        {{10, 0, -0.99f}, true}, {{14, 0, 0}, false},
    };
    // Two points tell the turned box from an unturned one: (10, 3.9, 0) would be outside if Y
    // reached only 2, and (12, 0, 0) would be inside if X reached 4.
    for (const Case& c : cases) EXPECT_EQ(box->isInside(c.p), c.inside) << c.p.x << " " << c.p.y << " " << c.p.z;
    box->removeRef();
}

TEST(OutOfBoundsBox, RegistersOnceWithTheRecoverTimeOfItsLastEnable) {
    KyScopedComponent<KyOutOfBoundsManager> manager{std::in_place};
    auto* box = new KyOutOfBoundsBoxEntity();
    box->getTransform()->setLocalScale({5, 5, 5}, false);
    box->recoverTime = 2.0f;
    box->onPostLoad();
    // onPostLoad has already enabled the box, so this second enable must not add a second volume.
    box->getScript()->fire("Enable");
    EXPECT_EQ(manager->getVolumeCount(), 1);
    float t = 0.0f;
    ASSERT_TRUE(manager->isOutOfBounds({1, 1, 1}, t));
    EXPECT_FLOAT_EQ(t, 2.0f);
    // The manager keeps the time it was given at registration; a later change of the property
    // shows only after Disable and Enable, as the 7 further down does.
    box->recoverTime = 7.0f;
    ASSERT_TRUE(manager->isOutOfBounds({1, 1, 1}, t));
    EXPECT_FLOAT_EQ(t, 2.0f) << "fixed until the next enable";
    box->getScript()->fire("Disable");
    // Disabling twice must leave the count at 0, not take it below.
    box->getScript()->fire("Disable");
    EXPECT_EQ(manager->getVolumeCount(), 0);
    box->getScript()->fire("Enable");
    ASSERT_TRUE(manager->isOutOfBounds({1, 1, 1}, t));
    EXPECT_FLOAT_EQ(t, 7.0f);
    // The box is still enabled here, so the release itself has to take the volume out.
    box->onPreRelease();
    EXPECT_EQ(manager->getVolumeCount(), 0);
    // "Enabled At Start" off: nothing until "Enable".
    box->enabledAtStart = false;
    // The same entity is post-loaded again, this time with the flag off.
    box->onPostLoad();
    EXPECT_EQ(manager->getVolumeCount(), 0);
    box->removeRef();
}

TEST(DevJumpPoint, TheKeyboardHoldsNoCallbackForIt) {
    KyKeyboard keyboard;
    // The instance points at a local, so it is reset before the test returns.
    KyKeyboard::setInstance(&keyboard);
    auto* point = new KyDevJumpPointEntity();
    point->getProperties().loadJson(parseJson(R"({"Key": "1", "Shift": true})"));
    // The key name "1" is stored as 2, not as the digit's own value.
    EXPECT_EQ(point->key, 2);
    point->onPostLoad();
    EXPECT_FALSE(keyboard.hasCallback(point));
    point->onPreRelease();
    KyKeyboard::setInstance(nullptr);
    point->removeRef();
}

TEST(TestCamera, DrivesViewportZeroOnlyWhileEnabled) {
    KyScopedComponent<KyTickManager> ticks{std::in_place};
    KyScopedComponent<KyViewportManager> viewports{std::in_place};
    viewports->setViewportCount(1);
    auto* camera = new KyTestCameraEntity();
    EXPECT_FLOAT_EQ(camera->fov, 60.0f) << "without the game's constants";
    KyMatrix m = KyMatrix::rotationZ(1.5707964f);  // looking along world -X
    m.setTranslation({3, 4, 5});
    camera->getTransform()->setWorldTransform(m, false);
    camera->onLoadFinished();
    camera->onPostLoad();
    camera->enabled = false;
    // Copied by value, so that the tick below cannot change what it is compared with.
    const KyVector3 before = viewports->getViewport(0).camera.getEye();
    camera->tick(0.016f);
    EXPECT_FLOAT_EQ(viewports->getViewport(0).camera.getEye().x, before.x);
    EXPECT_FLOAT_EQ(viewports->getViewport(0).camera.getEye().z, before.z);
    camera->enabled = true;
    // Set after loading, so the far plane seen below shows that tick reads the property afresh.
    camera->farClip = 750.0f;
    camera->tick(0.016f);
    const KyCamera& driven = viewports->getViewport(0).camera;
    EXPECT_FLOAT_EQ(driven.getEye().x, 3.0f);
    EXPECT_FLOAT_EQ(driven.getEye().z, 5.0f);
    EXPECT_FLOAT_EQ(driven.getFar(), 750.0f);
    // The screen camera receives the change as well as the viewport's own camera.
    EXPECT_FLOAT_EQ(viewports->getScreenCamera().getFar(), 750.0f);
    camera->onPreRelease();
    camera->removeRef();
}
