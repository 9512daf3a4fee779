// Contacts: the surface table, combined friction and the callbacks' view of
// each new contact.
#include "KyContactInfo.h"
#include "KyContactManager.h"
#include "KyDynamicsTestWorld.h"
#include "KyGlobalContactCallback.h"
#include "KyRigidBodyContactCallback.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>

namespace {

// Row order gives the indices: Default 0, Boat 1, Rock 2. On Rock, a Default crate has friction
// 0.5 * 0.8 = 0.4 and a Boat crate 0.3 * 0.8 = 0.24.
const char* kSurfaces = R"([
  ["Name", "Friction", "R", "G", "B"],
  ["Default", 0.5, 10, 20, 30],
  ["Boat", 0.3, 1, 2, 3],
  ["Rock", 0.8, 120, 90, 60]
])";

// Records what each call saw; runs on the physics thread.
class RecordingCallback final : public KyRigidBodyContactCallback {
public:
    bool onContact(KyContactInfo& info) override {
        std::lock_guard<std::mutex> lock(mutex);
        // The copy is taken before the friction is changed, so the record holds the value that
        // came in and not the one set here.
        seen.push_back(info);
        if (setFriction >= 0.0f) info.friction = setFriction;
        return true;
    }
    std::mutex mutex;
    std::vector<KyContactInfo> seen;
    // Negative means leave the friction alone. Zero can't serve for that, because it is a value
    // the tests set.
    float setFriction = -1.0f;
};

// Each call overwrites the friction and the other body, so after a run they hold the values of the
// latest contact, while the count covers all calls.
class GlobalRecorder final : public KyGlobalContactCallback {
public:
    void onContact(KyContactInfo& info) override {
        ++calls;
        firstFriction = info.friction;
        other = info.other;
    }
    int calls = 0;
    float firstFriction = -1.0f;
    // Starts as a dummy address that is not null and is never dereferenced, so finding null later
    // proves that a call wrote it.
    KyRigidBody* other = reinterpret_cast<KyRigidBody*>(1);
};

// A crate of the given surface resting on "Rock" ground.
struct ContactFixture : KyDynamicsFixture {
    // The base class creates the dynamics before the bodies member uses it, and the bodies are
    // destroyed before the base, so they never outlive their world.
    explicit ContactFixture(const char* crateSurface = "Default") : bodies(*dynamics) {
        dynamics->getContactManager()->readSurfaces(parseJson(kSurfaces));
        // The centre at -0.5 with a half height of 0.5 puts the ground's top face at z = 0.
        ground = bodies.box(btVector3(50, 50, 0.5f), btVector3(0, 0, -0.5f), 0.0f, 1);
        ground->setSurfaceType("Rock");
        // The crate's underside starts at 0.49 - 0.5 = -0.01, a 1 cm overlap, so the two touch
        // from the start and no test has to wait for a fall.
        crate = bodies.box(btVector3(0.5f, 0.5f, 0.5f), btVector3(0, 0, 0.49f), 1.0f);
        crate->setSurfaceType(crateSurface);
    }
    KyTestBodies bodies;
    KyRigidBody* ground;
    KyRigidBody* crate;
};

// Reads the friction stored in the contact manifold itself, after any callback has run. The pair
// is matched in both orders because Bullet may store either body first. A manifold can exist with
// no points, so those are passed over, and -1 means no contact was found.
float combinedFrictionBetween(KyDynamics& dynamics, const btCollisionObject* a, const btCollisionObject* b) {
    btDispatcher* dispatcher = dynamics.getDynamicsWorld()->getDispatcher();
    for (int i = 0; i < dispatcher->getNumManifolds(); ++i) {
        btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        const bool match = (m->getBody0() == a && m->getBody1() == b) || (m->getBody0() == b && m->getBody1() == a);
        if (match && m->getNumContacts() > 0) return m->getContactPoint(0).m_combinedFriction;
    }
    return -1.0f;
}

}  // namespace

// The header lists the columns out of their usual order and the rows hold odd cells, so a value
// can land in the right field only through its column's name and its own type.
TEST(Surfaces, CellsAreReadByTypeAndColumnsByName) {
    KyContactManager manager;
    manager.readSurfaces(parseJson(R"([
      ["B", "Friction", "Name", "G", "R", "ImpactSfx"],
      [3, 0.25, "Ice", 2.9, 1, ""],
      [300, 2, "Int", "x", -1],
      [4294967298, 4294967296, "Big"],
      ["no", "no", 7],
      []
    ])"));
    ASSERT_EQ(manager.getSurfaceCount(), 5);
    struct Row {
        const char* name;
        float friction;
        KyColor color;
    };
    // Worked from the cells: 2.9 is cut to 2, 300 is 256 + 44 and gives 44, -1 gives 255, and
    // 4294967298 is 2^32 + 2 and gives 2. Alpha is 255 throughout, as the sheet has no column for
    // it.
    const Row rows[] = {
        {"Ice", 0.25f, {1, 2, 3, 255}},
        {"Int", 2.0f, {255, 0, 44, 255}},             // bytes keep the low 8 bits; text reads 0
        {"Big", 4294967296.0f, {0, 0, 2, 255}},       // 64-bit cells: friction unsigned, colour low byte
        {"", 0.0f, {0, 0, 0, 255}},                   // text friction and a number name read empty
        {"", 0.0f, {0, 0, 0, 255}},                   // an empty row is still a record
    };
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const KyContactManager::KySurface& s = manager.getSurface(uint8_t(i));
        EXPECT_EQ(s.name, rows[i].name);
        EXPECT_FLOAT_EQ(s.friction, rows[i].friction);
        EXPECT_EQ(s.color.toWord(), rows[i].color.toWord());
        EXPECT_STREQ(manager.getSurfaceNames()[size_t(i)], rows[i].name);
    }
    EXPECT_EQ(manager.getSurfaceIndex("Big"), 2);
    // Of two records with one name, the first answers; an unknown name is 0.
    EXPECT_EQ(manager.getSurfaceIndex(""), 3);
    EXPECT_EQ(manager.getSurfaceIndex("Lava"), 0);
    // A null name is accepted and finds the same record as an empty one.
    EXPECT_EQ(manager.getSurfaceIndex(nullptr), 3);
}

// Whatever the input, the table keeps at least one record, so index 0 can be read even when no
// surfaces were given.
TEST(Surfaces, NoSheetOrAHeaderAloneGivesOneWhiteFrictionlessRecord) {
    for (const char* text : {"null", "[]", R"([["Name", "Friction"]])", R"({"Default": 1})", "7"}) {
        SCOPED_TRACE(text);
        KyContactManager manager;
        manager.readSurfaces(parseJson(text));
        ASSERT_EQ(manager.getSurfaceCount(), 1);
        EXPECT_EQ(manager.getSurface(0).friction, 0.0f);
        EXPECT_EQ(manager.getSurface(0).name, "");
        EXPECT_EQ(manager.getSurface(0).color.toWord(), KyColor(255, 255, 255, 255).toWord());
        // The name is not in this table. The 0 is the answer for an unknown name.
        EXPECT_EQ(manager.getSurfaceIndex("Default"), 0);
    }
}

TEST(Surfaces, AnIndexBeyondTheTableReadsTheFirstRecord) {
    KyContactManager manager;
    manager.readSurfaces(parseJson(kSurfaces));
    // The table has three records, so 200 is far past its end and falls back to record 0.
    EXPECT_EQ(manager.getSurface(200).name, "Default");
}

TEST(Contacts, CombinedFrictionIsTheProductOfBothSurfaces) {
    ContactFixture f;
    KyRigidBody* ground = f.ground;
    KyRigidBody* crate = f.crate;
    GlobalRecorder global;
    f.dynamics->addGlobalContactCallback(&global);
    runFrames(*f.dynamics, 3, 1.0f / 60.0f);
    // Without this check, a callback that was never called would show up only as a wrong friction
    // below.
    EXPECT_GT(global.calls, 0);
    EXPECT_NEAR(global.firstFriction, 0.4f, 1e-6f);
    // A global callback watches the world and not one body, so there is no other body to name.
    EXPECT_EQ(global.other, nullptr);
    EXPECT_NEAR(combinedFrictionBetween(*f.dynamics, ground, crate), 0.4f, 1e-6f);

    // The recorder is a local that is destroyed before the fixture, so it must be unregistered
    // first. The crate still rests on the ground in the next frames, which makes an unchanged
    // count meaningful.
    f.dynamics->removeGlobalContactCallback(&global);
    const int before = global.calls;
    runFrames(*f.dynamics, 3, 1.0f / 60.0f);
    EXPECT_EQ(global.calls, before);
}

TEST(Contacts, EachBodySeesTheNormalPointingTowardsItself) {
    ContactFixture f("Boat");
    KyRigidBody* wall = f.ground;
    KyRigidBody* crate = f.crate;
    RecordingCallback onWall, onCrate;
    wall->contactCallback = &onWall;
    crate->contactCallback = &onCrate;
    runFrames(*f.dynamics, 2, 1.0f / 60.0f);
    ASSERT_FALSE(onWall.seen.empty());
    // Each contact is reported once to both bodies, so equal lengths let the loop compare entry i
    // of one list with entry i of the other.
    ASSERT_EQ(onWall.seen.size(), onCrate.seen.size());
    for (size_t i = 0; i < onCrate.seen.size(); ++i) {
        const KyContactInfo& c = onCrate.seen[i];
        const KyContactInfo& w = onWall.seen[i];
        EXPECT_EQ(c.other, wall);
        EXPECT_EQ(w.other, crate);
        EXPECT_EQ(c.myShape, crate->getCollisionShape());
        EXPECT_EQ(w.myShape, wall->getCollisionShape());
        EXPECT_NEAR(c.normal.z, 1.0f, 1e-4f);  // away from the wall, up into the crate
        EXPECT_NEAR(w.normal.z, -1.0f, 1e-4f);
        EXPECT_NEAR(c.position.z, 0.0f, 0.05f);
        const uint8_t rock = f.dynamics->getSurfaceTypeIndex("Rock");
        const uint8_t boat = f.dynamics->getSurfaceTypeIndex("Boat");
        // Which body comes first in the pair is not fixed, so the surface is chosen by comparing
        // body0 and not by assuming an order.
        EXPECT_EQ(c.body0 == wall ? c.surface0 : c.surface1, rock);
        EXPECT_EQ(c.body0 == crate ? c.surface0 : c.surface1, boat);
        EXPECT_NEAR(c.friction, 0.8f * 0.3f, 1e-6f);
    }
}

TEST(Contacts, FrictionSetToZeroByACallbackMakesTheContactFrictionless) {
    // A crate sliding at 4 m/s over the ground: with friction 0.4 it stops
    // within a second, with 0 it keeps its speed.
    auto slideSpeedAfter = [](float setFriction) {
        // Each call builds its own world, so the two runs cannot affect each other.
        ContactFixture f;
        KyRigidBody* ground = f.ground;
        KyRigidBody* crate = f.crate;
        RecordingCallback callback;
        callback.setFriction = setFriction;
        crate->contactCallback = &callback;
        crate->setLinearVelocity(btVector3(4, 0, 0));
        runFrames(*f.dynamics, 60, 1.0f / 60.0f);
        // Checked only when the callback sets a value. It shows that the number reached the
        // manifold, and the speed below shows that the solver used it.
        if (setFriction >= 0.0f) EXPECT_FLOAT_EQ(combinedFrictionBetween(*f.dynamics, ground, crate), setFriction);
        return crate->getLinearVelocity().x();
    };
    EXPECT_NEAR(slideSpeedAfter(0.0f), 4.0f, 0.05f);
    // The control run: with -1 the callback leaves the 0.4 in place and the crate slows down, so
    // the speed kept in the first run is due to the zero friction.
    EXPECT_LT(slideSpeedAfter(-1.0f), 0.5f);
}
