// Two copies of one boat in a headless scene: the local human's boat, its
// driver on an autopilot of injected inputs, sends through a loop-back back
// end, and a remote boat fed by what comes back follows it, snaps when it
// is put far away and goes back to forces once near. Then the remote
// driver's messages one by one, and the local driver's silence outside a
// match.
#include <gtest/gtest.h>

#include "../boats/KyBoatWorld.h"
#include "KyDriverLocationReplicationMsg.h"
#include "KyDriverRecoverReplicationMsg.h"
#include "KyFakeSys.h"
#include "KyGfxDrawParams.h"
#include "KyHumanDriver.h"
#include "KyHumanDriverReplicator.h"
#include "KyMathUtil.h"
#include "KyNetLoopback.h"
#include "KyParams.h"
#include "KyRemoteDriver.h"
#include "KyReplicationManager.h"
#include "KyRigidBody.h"
#include "KySheetFile.h"
#include "KyStuntTable.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {
// Comes to about 26.82, so the speed check below, which asks for more than nine tenths of it,
// passes from about 24.14 up.
constexpr float kTopSpeed = 60.0f * 0.44704f;

// Measured between the origins of the two model transforms, so a difference in height counts as
// much as one along the water.
float gap(const KyBoatEntity& a, const KyBoatEntity& b) {
    return distance(a.getModelTransform().getTranslation(), b.getModelTransform().getTranslation());
}

// The angle between the two boats' bows, in radians.
float bowAngle(const KyBoatEntity& a, const KyBoatEntity& b) {
    // Row 1 of the model transform is taken as the bow's direction, and the dot product gives the
    // cosine of the angle as long as both rows have unit length.
    const KyVector3 ya = a.getModelTransform().getRow(1), yb = b.getModelTransform().getRow(1);
    // Rounding can push the dot product of two nearly equal directions just past 1, where acos
    // gives NaN. The std::max that collects the worst angle would drop a NaN silently, so the
    // clamp keeps the check meaningful.
    return std::acos(std::clamp(ya.x * yb.x + ya.y * yb.y + ya.z * yb.z, -1.0f, 1.0f));
}

// The match and the two managers outlive the boats' world.
struct ReplicationScene {
    KyFakeSys sys;
    KyNetLoopback net;
    // The sender's manager and the receiver's, as on two machines; both
    // hear every looped-back message.
    std::unique_ptr<KyReplicationManager> sending, receiving;
    std::unique_ptr<KyBoatWorld> world;
    // Both pointers refer to boats in the world and dangle once it is reset.
    KyBoatEntity* human = nullptr;
    KyBoatEntity* remote = nullptr;

    // With `play` false the network is initialised but no match is entered, and the human's driver
    // then keeps replication id 0.
    explicit ReplicationScene(bool play = true) {
        net.init();
        if (play) net.enterPlay("L");
        // Set before the human's driver is built, so that the driver can find it. The hook is
        // shared by the whole process, which is why the destructor clears it.
        KyHumanDriver::hooks().startReplication = &KyHumanDriverReplicator::create;
        world = std::make_unique<KyBoatWorld>();
        // The human's driver is built after this manager and before the second one, the remote's
        // driver after the second. Both drivers carry the same id and a manager keeps one entry
        // per id, so in a single manager one driver would displace the other.
        sending.reset(KyReplicationManager::create());
        sending->init();
        human = &world->addBoat(KyVector3(0, -300, 0.3f));
        human->setDriver(std::make_unique<KyHumanDriver>(*human));
        // The two copies share one physics world: they must not push
        // each other.
        human->getBody().setCollisionMask(KyBoatEntity::kGhostMask);
        receiving.reset(KyReplicationManager::create());
        receiving->init();
        // Beside it: forces must pull it in.
        remote = &world->addBoat(KyVector3(12, -300, 0.3f));
        // Matches the id given to enterPlay and is set before the driver is built. The first test
        // checks that both drivers arrive at the same replication id.
        remote->netGameId = "L";
        remote->setDriver(std::make_unique<KyRemoteDriver>(*remote));
    }
    ~ReplicationScene() {
        // The boats and their drivers go first, while the managers and the match still exist. The
        // managers are then released before the network they listen to.
        world.reset();
        sending->release();
        receiving->release();
        receiving->resetInstance();
        net.release();
        KyHumanDriver::hooks().startReplication = nullptr;
    }
    // The cast is unchecked and holds only while each boat keeps the driver the constructor gave
    // it.
    KyHumanDriver& humanDriver() { return static_cast<KyHumanDriver&>(*human->getDriver()); }
    KyRemoteDriver& remoteDriver() { return static_cast<KyRemoteDriver&>(*remote->getDriver()); }

    // One frame: the network (looped-back messages arrive, the sender
    // sends), the autopilot's inputs, then the boats and the physics.
    void frame(float steering = 0.0f) {
        // The clock moves before the network ticks, so messages are handled at the new time. What
        // a driver sends is looped back by a later net.tick, which puts the remote boat slightly
        // behind the human's.
        sys.advance(KyBoatWorld::kFrame);
        net.tick(KyBoatWorld::kFrame);
        sending->tick(KyBoatWorld::kFrame);
        receiving->tick(KyBoatWorld::kFrame);
        KyHumanDriver::Inputs in;
        in.throttle = 1.0f;
        in.steering = steering;
        humanDriver().injectInputs(in);
        world->frames(1);
    }
};

TEST(KyDriverReplication, ARemoteBoatFollowsTheLocalBoatAtFullSpeedSnapsWhenFarAndTracksAgainWhenNear) {
    ReplicationScene s;
    // Id 0 means that the driver is not replicating, so two zeros would make the next comparison
    // pass for nothing.
    ASSERT_NE(s.humanDriver().getReplicationId(), 0u);
    EXPECT_EQ(s.humanDriver().getReplicationId(), s.remoteDriver().getReplicationId());
    ASSERT_NE(s.receiving->findReplicator(s.remoteDriver().getReplicationId()), nullptr);

    // Six seconds straight ahead let the remote boat close its 12 m starting offset before the
    // worst gap is recorded.
    for (int i = 0; i < 6 * 30; ++i) s.frame();
    float worst = 0.0f, worstTurn = 0.0f;
    // The sine advances 0.05 rad a frame, so one swing takes about 126 frames and these 240 frames
    // hold nearly two, with turns to both sides.
    for (int i = 0; i < 8 * 30; ++i) {
        // A gentle slalom at full throttle.
        s.frame(0.4f * std::sin(float(i) * 0.05f));
        worst = std::max(worst, gap(*s.human, *s.remote));
        worstTurn = std::max(worstTurn, bowAngle(*s.human, *s.remote));
    }
    EXPECT_GT(s.human->getSpeed(), 0.9f * kTopSpeed) << "at full speed";
    EXPECT_LT(worst, 2.0f);
    EXPECT_LT(worstTurn, 0.05f) << "the bows agree";
    EXPECT_EQ(s.remoteDriver().getMode(), KyRemoteDriver::kTrack);
    size_t locations = 0;
    // The list has not been cleared since the scene was built, so it covers 180 + 240 frames, or
    // 14 s. At 10 a second that is 140 messages, and 137 to 143 pass.
    for (const auto& m : s.net.sent) locations += m.code == KyNetGameMsg::kDriverLocation;
    EXPECT_NEAR(float(locations), 14.0f * 10.0f, 3.0f) << "10 a second";

    // Put 30 m to the side: it is moved directly, then forces take over.
    KyMatrix away = s.remote->getModelTransform();
    // Only the translation changes. The heading stays right, so distance alone has to bring on the
    // snap.
    away.setTranslation(away.getTranslation() + KyVector3(30.0f, 0.0f, 0.0f));
    s.remote->setModelTransform(away);
    s.frame();
    EXPECT_EQ(s.remoteDriver().getMode(), KyRemoteDriver::kSnap);
    // Taken after the first frame in snap mode. Still being above 25 m, as checked below, shows
    // that the boat is brought back over several frames and not in one jump.
    const float start = gap(*s.human, *s.remote);
    int frames = 0;
    // The limit of 300 frames makes a snap that never ends fail the checks below instead of
    // hanging the test.
    while (s.remoteDriver().getMode() == KyRemoteDriver::kSnap && frames < 10 * 30) {
        s.frame();
        ++frames;
    }
    EXPECT_EQ(s.remoteDriver().getMode(), KyRemoteDriver::kTrack);
    EXPECT_LT(frames, 3 * 30);
    EXPECT_LT(gap(*s.human, *s.remote), 5.0f);
    EXPECT_GT(start, 25.0f);
    // Tracking may resume with up to 5 m left, and forces get two more seconds to bring that under
    // 2 m.
    for (int i = 0; i < 2 * 30; ++i) s.frame();
    EXPECT_LT(gap(*s.human, *s.remote), 2.0f);
}

// Messages straight to the remote driver, as the receiving manager hands them.
struct RemoteOnly : ReplicationScene {
    // The human's boat is here too, but its regular locations go out from sending->tick, which
    // runs only in frame(). Tests that stay away from frame() control each location the driver
    // gets.
    RemoteOnly() : ReplicationScene(true) {}
    void location(uint32_t stamp, const KyVector3& position, const KyVector3& velocity = KyVector3()) {
        KyDriverLocationReplicationMsg m;
        m.position = position;
        m.rotation = KyVector3(0, 0, 0);
        m.linearVelocity = velocity;
        m.steering = 0.5f;
        m.time = stamp;
        // The handler is given no length, so the buffer must hold the whole body.
        uint8_t body[31];
        m.write(body);
        remoteDriver().onReplicationMessage(&net.peers[0], KyNetGameMsg::kDriverLocation, body);
    }
    // The local network clock to `ms`.
    void clockTo(int32_t ms) {
        // Moves the clock by the difference from its present value: from 1000 to 1200 is 0.2 s.
        // The tests only ever move it forward.
        sys.advance(double(ms - net.getNetworkTime()) / 1000.0);
        net.tick(0.0f);
    }
};

TEST(KyDriverReplication, LocationsAreTakenOnlyNewerThanTheLastAndCarriedAtMostHalfASecondAhead) {
    RemoteOnly r;
    KyRemoteDriver& d = r.remoteDriver();
    r.clockTo(1000);
    // The stamp equals the local clock, so nothing is carried ahead and the position can be
    // compared exactly.
    r.location(1000, KyVector3(5, -300, 0));
    EXPECT_EQ(d.getLastTime(), 1000);
    EXPECT_EQ(d.getReceivedPosition().x, 5.0f);
    EXPECT_NEAR(r.remote->controls.steering, 0.5f, 0.01f);

    r.location(1000, KyVector3(9, -300, 0));
    EXPECT_EQ(d.getReceivedPosition().x, 5.0f) << "the same stamp is already applied";
    r.location(900, KyVector3(9, -300, 0));
    EXPECT_EQ(d.getReceivedPosition().x, 5.0f) << "older";

    // Without a synchronised clock nothing is taken.
    r.net.peers[0].clockSynchronised = 0;
    // The stamp 1100 is newer than the last one, 1000, so only the missing synchronisation can be
    // the reason for refusing it.
    r.location(1100, KyVector3(9, -300, 0));
    EXPECT_EQ(d.getLastTime(), 1000);
    r.net.peers[0].clockSynchronised = 1;

    // The peer's clock runs 200 ms ahead: its stamp 1300 is local 1100.
    r.net.peers[0].clockOffset = 200;
    r.clockTo(1200);
    r.location(1300, KyVector3(10, -300, 0), KyVector3(0, 20, 0));
    // The last time is kept in local time, after the offset is taken off. The clock at 1200 is 100
    // ms past it, and 20 m/s over that time moves y from -300 to -298.
    EXPECT_EQ(d.getLastTime(), 1100);
    EXPECT_NEAR(d.getReceivedPosition().y, -300.0f + 20.0f * 0.1f, 1e-3f) << "carried 0.1 s ahead";

    // A stamp 9 s behind the local clock is carried 0.5 s, not 9.
    r.clockTo(10100);
    r.location(1400, KyVector3(10, -300, 0), KyVector3(0, 20, 0));
    // 1400 less the offset is 1200, newer than 1100, so the message is taken despite its age of
    // 8900 ms. The limit puts y at -290, where the full age would give -122.
    EXPECT_EQ(d.getLastTime(), 1200);
    EXPECT_NEAR(d.getReceivedPosition().y, -300.0f + 20.0f * 0.5f, 1e-3f);
    // No word for more than 500 ms: no pulling force.
    r.remote->tickDecision(KyBoatWorld::kFrame);
    // The message came in at this very clock time, so its age is judged by its stamp and not by
    // its arrival.
    EXPECT_EQ(d.getLinearCorrection().x, 0.0f);
    EXPECT_EQ(d.getLinearCorrection().y, 0.0f);
}

TEST(KyDriverReplication, BeforeAnyStateNoCorrectionAndAFreshOneIsPulledTowards) {
    RemoteOnly r;
    KyRemoteDriver& d = r.remoteDriver();
    r.remote->tickDecision(KyBoatWorld::kFrame);
    EXPECT_EQ(d.getLinearCorrection().x, 0.0f);
    EXPECT_EQ(d.getAngularCorrection().z, 0.0f);
    r.clockTo(500);
    const KyVector3 at = r.remote->getModelTransform().getTranslation();
    // Stamped with the current time, so it is fresh, and 3 m away is near enough for forces
    // without a snap.
    r.location(500, at + KyVector3(3, 0, 0));
    r.remote->tickDecision(KyBoatWorld::kFrame);
    EXPECT_GT(d.getLinearCorrection().x, 0.0f);
    EXPECT_EQ(d.getMode(), KyRemoteDriver::kTrack);
}

TEST(KyDriverReplication, BoostStartRagdollStuntAbortRecoverAndFinishMessages) {
    RemoteOnly r;
    KyRemoteDriver& d = r.remoteDriver();
    struct Slot : KyEntity {
        Slot() : KyEntity(0) {
            // The handler captures `this`, so the slot must outlive any event sent to it.
            getEventMap().registerHandler("OnBoostStart", [this](const KyParams&) { ++heard; });
        }
        int heard = 0;
    };
    // Static so that the hook's lambda can read it without a capture.
    static Slot* nearest = nullptr;
    auto* slot = new Slot;
    nearest = slot;
    auto& hook = KyBoatEntity::hooks().findNearestGridPosition;
    const auto saved = hook.get();
    hook = [](const KyVector3&) -> KyEntity* { return nearest; };
    // This message has no body, hence the null. The driver finds the slot through the hook and
    // passes the event on to it; no frame has run yet, so the body's speed is still zero unless
    // the message itself adds some.
    d.onReplicationMessage(&r.net.peers[0], KyNetGameMsg::kDriverBoostStart, nullptr);
    EXPECT_EQ(slot->heard, 1);
    EXPECT_NEAR(r.remote->getBody().getLinearVelocity().length(), 0.0f, 1e-5f) << "no speed kick";
    hook = saved;
    nearest = nullptr;
    // Dropped only after the hook is restored and the pointer cleared, so nothing can still hand
    // the slot out.
    slot->removeRef();

    // A crash of its own does not make it fall; message 18 does.
    r.remote->requestCrash();
    r.frame();
    EXPECT_STRNE(d.getStateName(), "Ragdoll");
    d.onReplicationMessage(&r.net.peers[0], KyNetGameMsg::kDriverRagdoll, nullptr);
    r.frame();
    EXPECT_STREQ(d.getStateName(), "Ragdoll");
    r.remote->recover();
    r.frame();
    EXPECT_STREQ(d.getStateName(), "Ragdoll") << "a remote boat is recovered by its owner";

    r.clockTo(2000);
    KyDriverRecoverReplicationMsg recover;
    recover.position = KyVector3(40, -250, 0);
    recover.rotation = KyVector3(0, 0, 1.0f);
    recover.time = 1900;
    uint8_t rb[16];
    recover.write(rb);
    d.onReplicationMessage(&r.net.peers[0], KyNetGameMsg::kDriverRecover, rb);
    // A recovery moves the last time on as well, so a location stamped before it that arrives late
    // is refused and cannot pull the boat back.
    EXPECT_EQ(d.getLastTime(), 1900);
    // No frame has run since the message, so the boat is placed within the handler itself.
    EXPECT_NEAR(r.remote->getModelTransform().getTranslation().x, 40.0f, 1e-3f);
    EXPECT_TRUE(r.remote->isGhosted());
    EXPECT_NEAR(KyMathUtil::matrixToEulerAngles(r.remote->getModelTransform()).z, 1.0f, 1e-3f);

    // An unknown stunt is ignored; 21 and unknown codes harm nothing.
    uint8_t stunt[4] = {1, 2, 3, 4};
    d.onReplicationMessage(&r.net.peers[0], KyNetGameMsg::kDriverStunt, stunt);
    EXPECT_EQ(d.getStunts().getStunt(), nullptr);
    d.onReplicationMessage(&r.net.peers[0], KyNetGameMsg::kDriverStuntAborted, nullptr);
    d.onReplicationMessage(&r.net.peers[0], KyNetGameMsg::kTrackVote, stunt);

    uint8_t finished[9];
    // The body is the race time, the best lap four bytes on, then one byte for dnf. Both times are
    // exact in a float, which allows the exact comparisons below.
    KyNetGameMsg::putF32(finished, 123.5f);
    KyNetGameMsg::putF32(finished + 4, 40.25f);
    finished[8] = 0;
    d.onReplicationMessage(&r.net.peers[0], KyNetGameMsg::kDriverFinished, finished);
    EXPECT_TRUE(d.hasFinishedReceived());
    EXPECT_EQ(r.remote->race.raceTime, 123.5);
    EXPECT_EQ(r.remote->race.bestLapTime, 40.25f);
    EXPECT_FALSE(r.remote->race.dnf);
}

TEST(KyDriverReplication, TheLocalDriverSendsItsMomentsInPlayAndNothingOutsideIt) {
    {
        // The inner block ends this scene before the next is built. Its destructor clears the
        // shared replication hook, which would otherwise happen under the second scene.
        ReplicationScene idle(false);
        EXPECT_EQ(idle.humanDriver().getReplicationId(), 0u);
        for (int i = 0; i < 30; ++i) idle.frame();
        idle.humanDriver().startRagdoll();
        EXPECT_TRUE(idle.net.sent.empty());
    }
    ReplicationScene s;
    s.frame();
    s.net.sent.clear();
    // Messages are still recorded in `sent` but no longer come back. No frame runs before the
    // count below, so no location joins the three moments.
    s.net.loopBack = false;
    s.humanDriver().startRagdoll();
    s.humanDriver().abortStunt();
    s.human->race.finished = true;
    s.human->race.raceTime = 61.0;
    s.human->race.bestLapTime = 20.0f;
    s.humanDriver().onFinished();
    ASSERT_EQ(s.net.sent.size(), 3u);
    EXPECT_EQ(s.net.sent[0].code, KyNetGameMsg::kDriverRagdoll);
    EXPECT_EQ(s.net.sent[0].bytes.size(), 4u);
    EXPECT_EQ(KyNetGameMsg::getU32(s.net.sent[0].bytes.data()), s.humanDriver().getReplicationId());
    EXPECT_EQ(s.net.sent[1].code, KyNetGameMsg::kDriverStuntAborted);
    EXPECT_EQ(s.net.sent[2].code, KyNetGameMsg::kDriverFinished);
    // The first four bytes are the replication id, so the race time starts at offset 4.
    EXPECT_EQ(KyNetGameMsg::getF32(s.net.sent[2].bytes.data() + 4), 61.0f);
    for (const auto& m : s.net.sent) EXPECT_FALSE(m.reliable);

    // Once finished, every location is followed by the finish.
    s.net.sent.clear();
    // Half a second at 10 a second gives about five locations, and the bound of four leaves room
    // for the sender's phase.
    for (int i = 0; i < 15; ++i) s.frame();
    size_t locations = 0, finishes = 0;
    for (const auto& m : s.net.sent) {
        locations += m.code == KyNetGameMsg::kDriverLocation;
        finishes += m.code == KyNetGameMsg::kDriverFinished;
    }
    EXPECT_GE(locations, 4u);
    // The finish is sent unreliably, so its repetition makes up for a lost one.
    EXPECT_EQ(finishes, locations);

    // Leaving the match silences it, though its boat plays on.
    s.net.leaveMatch();
    // Leaving takes effect over the network's ticks, so the test runs a few and makes sure play
    // has ended before it clears the list.
    for (int i = 0; i < 3; ++i) s.net.tick(0.0f);
    ASSERT_FALSE(s.net.isPlaying());
    s.net.sent.clear();
    for (int i = 0; i < 30; ++i) s.frame();
    s.humanDriver().startRagdoll();
    EXPECT_TRUE(s.net.sent.empty());
}
}  // namespace

namespace {
struct DrawnName {
    // The hook takes a plain function with no object behind it, so the names live in a static. It
    // lasts across tests and is cleared before use.
    static std::vector<std::string>& names() {
        static std::vector<std::string> n;
        return n;
    }
    static void record(const KyGfxDrawParams&, const KyMatrix& world, float alpha, const char* name) {
        // The cast cuts the fraction off and std::to_string prints six decimals, which gives
        // "Skipper -300 1.000000".
        names().push_back(std::string(name) + " " + std::to_string(int(world.getTranslation().y)) + " " +
                          std::to_string(alpha));
    }
};

TEST(KyDriverReplication, TheOwnersNameIsDrawnAboveTheBoatOutsideTheReflection) {
    RemoteOnly r;
    r.remote->displayName = "Skipper";
    KyRemoteDriver::hooks().drawDriverName = &DrawnName::record;
    DrawnName::names().clear();
    KyGfxDrawParams params;
    params.eye = KyVector3(0, -320, 5);
    r.remoteDriver().draw(params);
    params.flag = true;  // the water's reflection
    r.remoteDriver().draw(params);
    // Emptied before the flag is lowered again, so the third draw is silent because of the name
    // alone.
    r.remote->displayName.clear();
    params.flag = false;
    r.remoteDriver().draw(params);
    KyRemoteDriver::hooks().drawDriverName = nullptr;
    EXPECT_EQ(DrawnName::names(), std::vector<std::string>({"Skipper -300 1.000000"}));
}
}  // namespace

namespace {
TEST(KyDriverReplication, AStuntTheLocalDriverChoosesIsQueuedOnTheRemoteBoat) {
    const std::string sheets = std::string(KY_SOURCE_DIR) + "/data/Data/Spreadsheets/";
    KyStuntTable table;
    table.load(kyReadSheetFile(sheets + "StuntGroups.tsv"), kyReadSheetFile(sheets + "Stunts.tsv"),
               [](KyStunt& s, const char*) { s.animationLength = 1.0f; });
    ASSERT_FALSE(table.getRootStunts().empty());
    // The current table is a bare pointer to this local, so the scene ends in the inner block and
    // the pointer is cleared before the table goes.
    KyStuntTable::setCurrent(&table);
    {
        ReplicationScene s;
        s.human->boostStartAbility = 0.0f;
        s.human->ownAllStunts = true;
        for (int i = 0; i < 45; ++i) s.frame();
        // Throws the boat up and forward, so that it is in the air for the stunt input.
        s.human->getBody().setLinearVelocity(btVector3(0, 15, 18));
        const KyStunt* chosen = nullptr;
        for (int i = 0; i < 60 && !chosen; ++i) {
            KyHumanDriver::Inputs sticks;
            sticks.throttle = 1.0f;
            sticks.leftStuntX = sticks.rightStuntX = 0.9f;  // 'R' 'R'
            // Injected here because frame() would put its own inputs in place of the sticks. Only
            // the world runs, so the stunt message waits for the net.tick below.
            s.humanDriver().injectInputs(sticks);
            s.world->frames(1);
            chosen = s.humanDriver().getStunts().getStunt();
        }
        ASSERT_NE(chosen, nullptr);
        s.net.tick(0.0f);  // the message comes back
        const KyStunt* queued = s.remoteDriver().getStunts().getStunt();
        ASSERT_NE(queued, nullptr);
        EXPECT_EQ(queued->name, chosen->name);
        bool sent = false;
        // In the message the stunt's name hash follows the four bytes of the id.
        for (const auto& m : s.net.sent)
            sent |= m.code == KyNetGameMsg::kDriverStunt && KyNetGameMsg::getU32(m.bytes.data() + 4) == chosen->nameHash;
        EXPECT_TRUE(sent);
    }
    KyStuntTable::setCurrent(nullptr);
}
}  // namespace
