/*
 * Fills one state with the caller's enter and exit functions, while its draw and optional tick
 * look up the game utility on each call and do nothing when there is none.
 */
#include "KySnapViewState.h"

#include "KyGameUtil.h"

#include <utility>

KyFSM::KyState* KySnapViewState::add(KyFSM& fsm, std::function<void()> enter, std::function<void()> exit,
                                     bool ticked) {
    KyFSM::KyState* snap = fsm.addState("SnapView");
    snap->onEnter = std::move(enter);
    snap->onExit = std::move(exit);
    if (ticked)
        snap->onTick = [](float dt) {
            if (const KyGameUtil* util = KyGameUtil::instance()) util->tickSnapViewScreen(dt);
        };
    snap->onDraw = [] {
        if (const KyGameUtil* util = KyGameUtil::instance()) util->drawSnapViewScreen();
    };
    return snap;
}
