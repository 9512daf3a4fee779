/*
 * Moves test boats through trigger volumes and checks which events reach a probe, in what order
 * and with which entity hash. The usual path is to set up a trigger, subscribe the probe, place a
 * boat outside, call frame(), move the boat and call frame() again; the events come out of that
 * last pass, which compares the boat's earlier position with its new one. Some tests alter or
 * destroy triggers and boats from inside a handler while the pass is running. The camera counter
 * is ticked directly instead, and the preview test calls the layout's draw function. Those two
 * install hooks that outlive a test, so they clear them at the end.
 */
#include "KySceneTestSupport.h"

#include "Ky3dLayoutComponent.h"
#include "Ky3dLayoutDrawParams.h"
#include "KyCamera.h"
#include "KyColor.h"
#include "KyExpectVecNear.h"
#include "KyLayoutDraw.h"

namespace {

// Resolves to mask 2, as InstigatorTypeMasks checks. The test boats are reported by triggers with
// this type, so trigger() uses it unless a test passes other data.
const char* kAnyBoat = R"({"Properties":{"Trigger Type":"Any Boat"}})";

class KyTriggerTest : public KySceneTest {
protected:
    // Scale acts as half extents around the trigger's origin: {2, 2, 2} reaches from -2 to 2 on
    // each axis, so a boat of no great radius at x = 1.5 is inside and one at x = 5 is outside.
    // The scale is set after creation, so call this before the first frame().
    template <typename T>
    T* trigger(const char* type, const char* name, const KyVector3& scale, const char* data = kAnyBoat) {
        T* t = make<T>(type, name, data);
        t->getTransform()->setLocalScale(scale, false);
        return t;
    }
    KyTestProbe* probe() { return make<KyTestProbe>("KyTestProbe", "Probe"); }
    // Runs one trigger pass. moveTo() alone reports nothing; two moves without a frame() between
    // them count as a single step from the first position to the last.
    void frame() { triggers->tick(1.0f / 30.0f); }
};

TEST_F(KyTriggerTest, InstigatorTypeMasks) {
    EXPECT_EQ(getTriggerInstigatorMask("<none>"), 1u);
    EXPECT_EQ(getTriggerInstigatorMask("Any Boat"), 2u);
    EXPECT_EQ(getTriggerInstigatorMask("Any Competitor"), 64u);
    EXPECT_EQ(getTriggerInstigatorMask("any boat"), 0u);
    EXPECT_EQ(getTriggerInstigatorMask(""), 0u);

    auto* byDefault = make<KyTriggerBoxEntity>("KyTriggerBoxEntity", "Default");
    EXPECT_EQ(byDefault->getTriggerType(), "<none>");
    EXPECT_EQ(byDefault->getInstigatorMask(), 1u);
    // A name that is not recognised must not fall back to the default mask 1.
    auto* unknown =
        make<KyTriggerBoxEntity>("KyTriggerBoxEntity", "Unknown", R"({"Properties":{"Trigger Type":"Whale"}})");
    EXPECT_EQ(unknown->getInstigatorMask(), 0u);
    auto* boats = make<KyTriggerBoxEntity>("KyTriggerBoxEntity", "Boats", kAnyBoat);
    EXPECT_EQ(boats->getInstigatorMask(), 2u);
    EXPECT_TRUE(boats->isActive());
    auto* idle = make<KyTriggerBoxEntity>("KyTriggerBoxEntity", "Idle",
                                          R"({"Properties":{"Initially Active":false}})");
    EXPECT_FALSE(idle->isActive());
    // Four boxes exist but only three are registered: the idle one stays out until activated,
    // while the one with mask 0 is still listed.
    EXPECT_EQ(triggers->getTriggerEntities().size(), 3);
}

// A boat that starts inside has made no crossing, so no OnEnter is sent. Its later step from x = 1
// to x = 5 does cross the side at 2 and gives OnExit, although no enter came before it.
TEST_F(KyTriggerTest, EnabledInsideBoxGivesNoEnterButExitsOnLeaving) {
    auto* box = trigger<KyTriggerBoxEntity>("KyTriggerBoxEntity", "Box", {2, 2, 2});
    KyTestProbe* p = probe();
    p->listen(box, "OnEnter", "A");
    p->listen(box, "OnExit", "B");
    KyTestBoat* b = boat("Boat", {0, 0, 0});
    frame();
    moveTo(b, {1, 1, 0});
    frame();
    EXPECT_TRUE(p->calls.empty());
    moveTo(b, {5, 0, 0});
    frame();
    ASSERT_EQ(p->names(), (std::vector<std::string>{"B"}));
    EXPECT_EQ(p->calls[0].entityHash, int64_t(b->hashLongName()));
    // A pass without movement must not repeat the exit; the list compared below would otherwise
    // hold a second "B".
    frame();
    moveTo(b, {1.5f, 0, 0});
    frame();
    EXPECT_EQ(p->names(), (std::vector<std::string>{"B", "A"}));
}

TEST_F(KyTriggerTest, BoxUsesRadiusAndWorldAxes) {
    // Only Y is long, so the result depends on the box's own axes. Unturned, the reach along X
    // would be 1 and the boat at x = 5 would miss by 5 - 1 - 1.5 = 2.5.
    auto* box = trigger<KyTriggerBoxEntity>("KyTriggerBoxEntity", "Box", {1, 4, 1});
    KyMatrix turned = KyMatrix::rotationZ(1.5707964f);  // the box's long Y axis along world X
    box->getTransform()->setWorldTransform(turned, false);
    KyTestProbe* p = probe();
    p->listen(box, "OnEnter");
    // Starts just outside: 6 - 4 - 1.5 leaves a gap of 0.5, so the following one-unit step has to
    // produce the enter.
    KyTestBoat* b = boat("Boat", {6, 0, 0}, 1.5f);
    frame();
    moveTo(b, {5, 0, 0});  // distance 5 - 4 - 1.5 < 0: touching
    frame();
    EXPECT_EQ(p->calls.size(), 1u);
}

// Both boats enter from opposite sides in the same pass. The reports follow the order in which the
// boats were set up, not their place or direction.
TEST_F(KyTriggerTest, TwoInstigatorsInOneFrameReportInRecordOrder) {
    auto* box = trigger<KyTriggerBoxEntity>("KyTriggerBoxEntity", "Box", {2, 2, 2});
    KyTestProbe* p = probe();
    p->listen(box, "OnEnter");
    KyTestBoat* a = boat("A", {10, 0, 0});
    KyTestBoat* b = boat("B", {-10, 0, 0});
    frame();
    moveTo(a, {1, 0, 0});
    moveTo(b, {-1, 0, 0});
    frame();
    ASSERT_EQ(p->calls.size(), 2u);
    EXPECT_EQ(p->calls[0].entityHash, int64_t(a->hashLongName()));
    EXPECT_EQ(p->calls[1].entityHash, int64_t(b->hashLongName()));
}

// The boat ends in the centre of the box, so geometry alone would report it; only the mask test
// can keep the probe empty.
TEST_F(KyTriggerTest, MaskMismatchIsIgnored) {
    auto* box = trigger<KyTriggerBoxEntity>("KyTriggerBoxEntity", "Box", {2, 2, 2},
                                            R"({"Properties":{"Trigger Type":"Local Racer"}})");
    KyTestProbe* p = probe();
    p->listen(box, "OnEnter");
    KyTestBoat* b = boat("Boat", {10, 0, 0});
    frame();
    moveTo(b, {0, 0, 0});
    frame();
    EXPECT_TRUE(p->calls.empty());
}

// The plane tests the path between two positions, while the sphere looks at the end positions.
// From y = 50 to y = -50 the path cuts the plane, yet both ends lie 50 from a sphere of radius 3,
// so "C" and "D" stay out.
TEST_F(KyTriggerTest, FastStepThroughPlaneFiresOnceButThroughSphereNothing) {
    auto* plane = trigger<KyTriggerPlaneEntity>("KyTriggerPlaneEntity", "Plane", {3, 1, 3});
    auto* sphere = trigger<KyTriggerSphereEntity>("KyTriggerSphereEntity", "Sphere", {3, 3, 3});
    KyTestProbe* p = probe();
    p->listen(plane, "OnEnter", "A");
    p->listen(plane, "OnExit", "B");
    p->listen(sphere, "OnEnter", "C");
    p->listen(sphere, "OnExit", "D");
    KyTestBoat* b = boat("Boat", {0, 50, 0});
    frame();
    moveTo(b, {0, -50, 0});  // against Y: enters the plane
    frame();
    EXPECT_EQ(p->names(), (std::vector<std::string>{"A"}));
    // Standing still on the far side must not report the crossing again.
    frame();
    // The path meets the plane halfway, at z = 0.5, which is inside the half extent of 3.
    moveTo(b, {0, 50, 1});  // along Y: exits
    frame();
    EXPECT_EQ(p->names(), (std::vector<std::string>{"A", "B"}));
}

// The side with y > 0 is the positive one, and y = 0 belongs to the other side. A crossing counts
// only where the path meets the plane within 3 units along X and Z, widened by the radius. At x =
// 4 a point misses, but radius 1.5 reaches back to 2.5. The diagonal step starts at x = 5,
// outside, but meets the plane halfway at x = 1 and so counts.
TEST_F(KyTriggerTest, PlaneSidesRectangleAndRadius) {
    struct Case {
        const char* what;
        KyVector3 from, to;
        float radius;
        const char* expected;  // "" for no event
    };
    const Case cases[] = {
        {"onto the plane counts as crossing to the non-positive side", {0, 1, 0}, {0, 0, 0}, 0, "A"},
        {"leaving the plane towards +Y exits", {0, 0, 0}, {0, 1, 0}, 0, "B"},
        {"staying on the positive side", {0, 3, 0}, {0, 1, 0}, 0, ""},
        {"outside the rectangle along X", {4, 1, 0}, {4, -1, 0}, 0, ""},
        {"outside along X but the radius reaches in", {4, 1, 0}, {4, -1, 0}, 1.5f, "A"},
        {"outside along Z", {0, 1, -3.5f}, {0, -1, -3.5f}, 0, ""},
        {"diagonal step meeting the plane inside", {5, 1, 0}, {-3, -1, 0}, 0, "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row builds its own plane, probe and boat and releases them at the end of the loop;
        // a plane left over from an earlier row would still take part in the next pass.
        auto* plane = make<KyTriggerPlaneEntity>("KyTriggerPlaneEntity", "Plane", kAnyBoat, true, false);
        plane->getTransform()->setLocalScale({3, 1, 3}, false);
        auto* p = make<KyTestProbe>("KyTestProbe", "Probe", "{}", true, false);
        p->listen(plane, "OnEnter", "A");
        p->listen(plane, "OnExit", "B");
        // Created without its post-load step, which is run by hand below once position and radius
        // are set. No frame() separates c.from from c.to, so postLoad() has to take c.from as the
        // start of the step.
        KyTestBoat* b = make<KyTestBoat>("KyTestBoat", "Boat", "{}", false, false);
        moveTo(b, c.from);
        b->instigator->radius = c.radius;
        b->postLoad();
        moveTo(b, c.to);
        frame();
        // Joins the plug names, so a double report or an enter followed by an exit fails as well:
        // "AB" is not "A".
        std::string got;
        for (auto& call : p->calls) got += call.plug;
        EXPECT_EQ(got, c.expected);
        for (KyEntity* e : std::initializer_list<KyEntity*>{b, p, plane}) {
            e->preRelease();
            e->removeRef();
        }
    }
}

// Neither a teleport nor a trigger switched on around a boat is a crossing. Snapping makes the new
// position the old one as well, so the pass sees no step from x = 10 to 0.
TEST_F(KyTriggerTest, SnappedInstigatorAndLateActivationGiveNoEvent) {
    auto* box = trigger<KyTriggerBoxEntity>("KyTriggerBoxEntity", "Box", {2, 2, 2});
    auto* late = make<KyTriggerBoxEntity>("KyTriggerBoxEntity", "Late",
                                          R"({"Properties":{"Trigger Type":"Any Boat","Initially Active":false}})");
    late->getTransform()->setLocalScale({2, 2, 2}, false);
    KyTestProbe* p = probe();
    p->listen(box, "OnEnter", "A");
    p->listen(late, "OnEnter", "B");
    p->listen(late, "OnExit", "C");
    KyTestBoat* b = boat("Boat", {10, 0, 0});
    frame();
    moveTo(b, {0, 0, 0});
    b->instigator->snapPosition();
    frame();
    EXPECT_TRUE(p->calls.empty());
    // A double registration would show up further down as two "C" entries when the boat leaves.
    late->activate();
    late->activate();  // twice is once
    frame();
    EXPECT_TRUE(p->calls.empty());
    // The late trigger reports an exit without having reported an enter: what counts is the step
    // from inside to outside, not a remembered visit.
    moveTo(b, {10, 0, 0});
    frame();
    EXPECT_EQ(p->names(), (std::vector<std::string>{"C"}));
}

// Disabling takes the instigator off the list at once, so the move out of the box in the same
// frame is not tested.
TEST_F(KyTriggerTest, DisabledInsideGivesNoExit) {
    auto* box = trigger<KyTriggerBoxEntity>("KyTriggerBoxEntity", "Box", {2, 2, 2});
    KyTestProbe* p = probe();
    p->listen(box, "OnExit");
    KyTestBoat* b = boat("Boat", {0, 0, 0});
    frame();
    b->instigator->disable();
    moveTo(b, {10, 0, 0});
    frame();
    EXPECT_TRUE(p->calls.empty());
    EXPECT_EQ(triggers->getInstigators().size(), 0);
}

// The events mark the count passing the threshold, not single boats. With threshold 2 the count
// runs 1, 2, 1, 0: reaching 2 sends OnEnter, falling to 1 sends OnExit, and the steps to the first
// 1 and to 0 are silent.
TEST_F(KyTriggerTest, BoxCounterWithThreshold) {
    auto* counter = trigger<KyTriggerBoxCounterEntity>(
        "KyTriggerBoxCounterEntity", "Counter", {2, 2, 2}, R"({"Properties":{"Trigger Type":"Any Boat","Threshold":2}})");
    KyTestProbe* p = probe();
    p->listen(counter, "OnEnter", "A");
    p->listen(counter, "OnExit", "B");
    KyTestBoat* a = boat("A", {10, 0, 0});
    KyTestBoat* b = boat("B", {-10, 0, 0});
    frame();
    moveTo(a, {1, 0, 0});
    frame();
    EXPECT_TRUE(p->calls.empty());
    EXPECT_EQ(counter->getCount(), 1);
    moveTo(b, {-1, 0, 0});
    frame();
    ASSERT_EQ(p->names(), (std::vector<std::string>{"A"}));
    EXPECT_EQ(p->calls[0].entityHash, 0);  // no entity
    moveTo(a, {10, 0, 0});
    frame();
    EXPECT_EQ(p->names(), (std::vector<std::string>{"A", "B"}));
    moveTo(b, {-10, 0, 0});
    frame();
    EXPECT_EQ(p->names(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(counter->getCount(), 0);
}

TEST_F(KyTriggerTest, TriggerDeactivatedByItsHandlerFinishesThePass) {
    auto* box = trigger<KyTriggerBoxEntity>("KyTriggerBoxEntity", "Box", {2, 2, 2});
    KyTestProbe* p = probe();
    p->listen(box, "OnEnter");
    // Runs inside the pass, on the report for A, while B is still to be tested. The second report
    // calls deactivate() on a box that is already inactive.
    p->onCall = [&](const std::string&) { box->deactivate(); };
    KyTestBoat* a = boat("A", {10, 0, 0});
    KyTestBoat* b = boat("B", {-10, 0, 0});
    frame();
    moveTo(a, {0, 0, 0});
    moveTo(b, {0, 0, 0});
    frame();
    EXPECT_EQ(p->calls.size(), 2u);  // the pass went on for B
    EXPECT_EQ(triggers->getTriggerEntities().size(), 0);
    // Takes A outside while the box is inactive, so that it can enter again in the second half.
    moveTo(a, {10, 0, 0});
    frame();
    EXPECT_EQ(p->calls.size(), 2u);
    // Deactivated and activated again within one pass: registered once.
    box->activate();
    // Both calls happen while the pass is running. The size check after it would give 2 if
    // activate() added the box again while its old entry was still waiting to be removed.
    p->onCall = [&](const std::string&) {
        box->deactivate();
        box->activate();
    };
    moveTo(a, {0, 0, 0});
    frame();
    EXPECT_EQ(triggers->getTriggerEntities().size(), 1);
    EXPECT_TRUE(box->isActive());
}

TEST_F(KyTriggerTest, InstigatorDestroyedDuringThePassIsNotReportedAgain) {
    auto* first = trigger<KyTriggerBoxEntity>("KyTriggerBoxEntity", "First", {2, 2, 2});
    auto* second = trigger<KyTriggerBoxEntity>("KyTriggerBoxEntity", "Second", {3, 3, 3});
    KyTestProbe* p = probe();
    p->listen(first, "OnEnter", "A");
    p->listen(second, "OnEnter", "B");
    // The handler drops this boat's reference itself, hence the false last argument. Its
    // postLoad() runs before Other is made, so Doomed comes first in the pass.
    KyTestBoat* doomed = make<KyTestBoat>("KyTestBoat", "Doomed", "{}", false, false);
    moveTo(doomed, {10, 0, 0});
    doomed->postLoad();
    KyTestBoat* other = boat("Other", {-10, 0, 0});
    frame();
    p->onCall = [&](const std::string& plug) {
        // "A" arrives twice, for Doomed and then for Other. The captured pointer is cleared on the
        // first, so the boat is released only once.
        if (plug == "A" && doomed) {
            doomed->preRelease();
            doomed->removeRef();  // destroys it and its instigator
            doomed = nullptr;
        }
    };
    moveTo(doomed, {0, 0, 0});
    moveTo(other, {0, 0, 0});
    // Both remaining reports must carry this hash; a record left behind for the destroyed boat
    // would change the order or the count.
    const int64_t otherHash = other->hashLongName();
    frame();
    // First reports Doomed (which dies) and Other; Second only Other.
    ASSERT_EQ(p->names(), (std::vector<std::string>{"A", "A", "B"}));
    EXPECT_EQ(p->calls[1].entityHash, otherHash);
    EXPECT_EQ(p->calls[2].entityHash, otherHash);
    EXPECT_EQ(triggers->getInstigators().size(), 1);
    frame();
    EXPECT_EQ(p->calls.size(), 3u);
}

// Doomed sends one "A" although two boats enter, because it dies during the first report. Later is
// gone before its turn and sends nothing, and Last still reports both boats.
TEST_F(KyTriggerTest, TriggerDestroyedDuringThePassStopsTesting) {
    auto* doomed = make<KyTriggerBoxEntity>("KyTriggerBoxEntity", "Doomed", kAnyBoat, true, false);
    doomed->getTransform()->setLocalScale({2, 2, 2}, false);
    auto* later = make<KyTriggerBoxEntity>("KyTriggerBoxEntity", "Later", kAnyBoat, true, false);
    later->getTransform()->setLocalScale({2, 2, 2}, false);
    auto* last = trigger<KyTriggerBoxEntity>("KyTriggerBoxEntity", "Last", {2, 2, 2});
    KyTestProbe* p = probe();
    p->listen(doomed, "OnEnter", "A");
    p->listen(later, "OnEnter", "B");
    p->listen(last, "OnEnter", "C");
    KyTestBoat* a = boat("A", {10, 0, 0});
    KyTestBoat* b = boat("B", {-10, 0, 0});
    frame();
    // The first report destroys the reporting trigger and the next one
    // without deactivating them.
    p->onCall = [&](const std::string& plug) {
        if (plug != "A") return;
        doomed->removeRef();
        later->removeRef();
        p->onCall = nullptr;
    };
    moveTo(a, {0, 0, 0});
    moveTo(b, {0, 0, 0});
    frame();
    EXPECT_EQ(p->names(), (std::vector<std::string>{"A", "C", "C"}));
    // Destruction alone has to take a trigger off the list, as neither preRelease() nor
    // deactivate() was called here.
    EXPECT_EQ(triggers->getTriggerEntities().size(), 1);
}

TEST_F(KyTriggerTest, CameraBoxCounterFollowsTheViewportCameras) {
    // Static, so that the hook lambdas below can reach the cameras without a capture.
    static KyCamera cameras[2];
    KyCameraBoxCounterEntity::viewports().getViewportCount = [] { return 2; };
    KyCameraBoxCounterEntity::viewports().getViewportCamera = [](int32_t i) -> const KyCamera* {
        return &cameras[i];
    };
    // The cameras look along +Y with Z up, but only the eye position matters to the counter.
    auto place = [](int i, const KyVector3& eye) { cameras[i].setViewMatrix(eye, eye + KyVector3(0, 1, 0), {0, 0, 1}); };
    place(0, {20, 0, 0});
    place(1, {20, 0, 0});
    auto* counter = make<KyCameraBoxCounterEntity>("KyCameraBoxCounterEntity", "Cams");
    counter->getTransform()->setLocalScale({2, 2, 2}, false);
    KyTestProbe* p = probe();
    p->listen(counter, "OnEnter", "A");
    p->listen(counter, "OnExit", "B");
    // This counter polls the cameras in its own tick, so frame() is not used. The events mark the
    // first camera coming in and the last one going out: the count runs 0, 1, 2, 1, 0, and only
    // the first and last changes report.
    counter->tick(0.0f);
    EXPECT_TRUE(p->calls.empty());
    place(0, {1, 0, 0});
    counter->tick(0.0f);
    EXPECT_EQ(p->names(), (std::vector<std::string>{"A"}));
    place(1, {0, 1, 0});
    counter->tick(0.0f);
    place(0, {20, 0, 0});
    counter->tick(0.0f);
    EXPECT_EQ(p->names(), (std::vector<std::string>{"A"}));
    EXPECT_EQ(counter->getCount(), 1);
    place(1, {20, 0, 0});
    counter->tick(0.0f);
    EXPECT_EQ(p->names(), (std::vector<std::string>{"A", "B"}));
    // Puts the empty hooks back, so that a later test does not read these cameras.
    KyCameraBoxCounterEntity::viewports() = {};
}

// The trigger box and the camera box counter preview the same box: the
// layout bounds in the owner's world frame with the world scale applied, in
// light green; nothing without a camera, the draw flag or an installed hook.
TEST_F(KyTriggerTest, BoxShapedVolumesDrawTheScaledLayoutBox) {
    // Holds what the hook last received. The corner is boxMax put through the model matrix, which
    // checks position and scale together without comparing a whole matrix.
    struct Drawn {
        int calls = 0;
        uint32_t color = 0;
        KyVector3 boxMin, boxMax, corner;
    };
    static Drawn drawn;
    KyLayoutDraw::hooks().drawAabbSolid = [](uint32_t color, const KyVector3& boxMin, const KyVector3& boxMax,
                                             const KyMatrix& model, const KyMatrix&, const KyVector3&) {
        ++drawn.calls;
        drawn.color = color;
        drawn.boxMin = boxMin;
        drawn.boxMax = boxMax;
        drawn.corner = model.transformPoint(boxMax);
    };
    KyEntity* volumes[] = {trigger<KyTriggerBoxEntity>("KyTriggerBoxEntity", "Box", {2, 3, 4}),
                           make<KyCameraBoxCounterEntity>("KyCameraBoxCounterEntity", "Cams")};
    volumes[1]->getTransform()->setLocalScale({2, 3, 4}, false);
    KyCamera camera;
    // The first row meets the three conditions; each other row drops exactly one and expects no
    // draw.
    struct Case {
        const KyCamera* camera;
        bool draw;
        bool hook;
        int calls;
    } cases[] = {{&camera, true, true, 1}, {nullptr, true, true, 0}, {&camera, false, true, 0}, {&camera, true, false, 0}};
    for (KyEntity* volume : volumes) {
        volume->getTransform()->setWorldPosition({10, 0, 0}, false);
        Ky3dLayoutComponent* layout = volume->getComponent<Ky3dLayoutComponent>();
        ASSERT_NE(layout, nullptr);
        // The top is 0.5 instead of 1, so a fixed unit box drawn in place of the layout bounds
        // would be noticed.
        layout->setLocalBounds({{-1, -1, -1}, {1, 0.5f, 1}});
        for (const Case& c : cases) {
            drawn = {};
            auto hook = KyLayoutDraw::hooks().drawAabbSolid;
            if (!c.hook) KyLayoutDraw::hooks().drawAabbSolid = nullptr;
            Ky3dLayoutDrawParams params;
            params.camera = c.camera;
            params.draw = c.draw;
            layout->drawFunction(params);
            // Restored before the assertion, which leaves the test on failure, and because the
            // next row needs the hook again.
            KyLayoutDraw::hooks().drawAabbSolid = hook;
            ASSERT_EQ(drawn.calls, c.calls) << volume->getTypeName();
            if (!c.calls) continue;
            EXPECT_EQ(drawn.color, KyColor(128, 255, 128, 128).toWord());
            EXPECT_EQ(drawn.boxMin, KyVector3(-1, -1, -1));
            EXPECT_EQ(drawn.boxMax, KyVector3(1, 0.5f, 1));
            // The box is passed unscaled and the scale sits in the matrix: (1, 0.5, 1) times (2,
            // 3, 4) is (2, 1.5, 4), and the position adds 10 along X.
            expectVecNear(drawn.corner, {12, 1.5f, 4}, 1e-5f);
        }
    }
    KyLayoutDraw::hooks().drawAabbSolid = nullptr;
}

}  // namespace
