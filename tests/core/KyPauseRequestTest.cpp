/*
 * Checks that guards stop game time by counting. A held guard adds one request to the tick
 * manager, and the registered handler gets a step of 0 while requests remain. stepAfter moves the
 * fake clock, ticks once and returns the step the handler stored last. The later part deletes
 * managers while guards still exist.
 */
#include "KyFakeSys.h"
#include "KyPauseRequest.h"
#include "KyTickManager.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>

TEST(KyPauseRequest, HeldRequestsStopTimeUntilTheLastGoes) {
    KyFakeSys sys;
    KyTickManager* tm = KyTickManager::create();
    tm->init();
    float seen = -1.0f;
    int owner = 0;
    tm->registerHandler(&owner, [&](float s) { seen = s; }, KyTickPhase::Water);
    auto stepAfter = [&](double dt) {
        sys.advance(dt);
        tm->tick();
        return seen;
    };
    stepAfter(0.01);
    {
        KyPauseRequest menu;
        EXPECT_TRUE(menu.isHeld());
        std::optional<KyPauseRequest> popup;
        popup.emplace();
        EXPECT_EQ(tm->getPauseRequestCount(), 2);
        EXPECT_EQ(stepAfter(0.02), 0.0f);
        popup.reset();
        EXPECT_EQ(tm->getPauseRequestCount(), 1);
        EXPECT_EQ(stepAfter(0.02), 0.0f);
        // Moved: still one request, given back once.
        KyPauseRequest moved = std::move(menu);
        EXPECT_FALSE(menu.isHeld());
        EXPECT_EQ(tm->getPauseRequestCount(), 1);
        moved.release();
        moved.release();
        EXPECT_EQ(tm->getPauseRequestCount(), 0);
        EXPECT_NEAR(stepAfter(0.02), 0.02f, 1e-6);
        KyPauseRequest again;
        // The step before this was about 0.02, so reading 0 proves the handler still runs while
        // paused, with a zero step, and is not skipped.
        EXPECT_EQ(stepAfter(0.02), 0.0f);
        tm->ignorePauseRequests = true;  // the online race mode
        EXPECT_NEAR(stepAfter(0.02), 0.02f, 1e-6);
        tm->ignorePauseRequests = false;
    }
    // At the closing brace only `again` still held a request, which its destructor gave back.
    EXPECT_EQ(tm->getPauseRequestCount(), 0);

    // A guard that outlives its manager gives its request to no other one.
    std::optional<KyPauseRequest> orphan;
    orphan.emplace();
    tm->unregisterHandlers(&owner);
    tm->resetInstance();
    delete tm;
    KyTickManager* next = KyTickManager::create();
    next->init();
    // This request belongs to the new manager. If the orphan's reset took one from it, the count
    // below would be 0.
    KyPauseRequest fresh;
    orphan.reset();
    EXPECT_EQ(next->getPauseRequestCount(), 1);
    fresh.release();
    next->resetInstance();
    delete next;

    // Without a tick manager a guard holds nothing.
    KyPauseRequest none;
    EXPECT_FALSE(none.isHeld());
}
