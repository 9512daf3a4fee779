/*
 * Stores functions as the hooks that KyWindowEvents::handle calls through KyInputSink; each of
 * these event hooks fetches its input component per call and drops the report when there is none.
 */
#include "KyInputWiring.h"

#include "KyAssetFactory.h"
#include "KyInputManager.h"
#include "KySdlGamePad.h"
#include "KySdlKeyboard.h"
#include "KySdlTouch.h"
#include "KyWindowEvents.h"

namespace {
bool readInputDB(KyJsonContainer& out) { return KyAssetFactory::readDatabase("InputDB", out); }

void keyDown(int scancode, bool repeat) {
    if (KySdlKeyboard* k = KySdlKeyboard::instance()) k->onKeyDown(scancode, repeat);
}
void keyUp(int scancode) {
    if (KySdlKeyboard* k = KySdlKeyboard::instance()) k->onKeyUp(scancode);
}
void mouse(int kind, float x, float y) {
    if (KySdlTouch* t = KySdlTouch::instance()) t->onMouseMessage(kind, x, y);
}
void appActive(bool active) {
    if (KyGamePad* pad = KyGamePad::instance()) pad->enabled = active;
}
}  // namespace

void installInputWiring() {
    KyInputManager::setDataSource(&readInputDB);
    KyInputSink& sink = KyInputSink::current();
    sink.keyDown = &keyDown;
    sink.keyUp = &keyUp;
    sink.mouse = &mouse;
    sink.appActive = &appActive;
}

void removeInputWiring() {
    KyInputManager::setDataSource(nullptr);
    // Assigning a default sink nulls every hook at once, padButton included; handle tests each
    // pointer, so later events are simply not forwarded.
    KyInputSink::current() = KyInputSink();
}
