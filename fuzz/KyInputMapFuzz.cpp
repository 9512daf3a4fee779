// libs: ky_platform
// Input data as text: the "InputDB" document and the player's stored key and
// pad maps. Any bytes must load or fail cleanly; whatever loads is taken as
// the channel definitions and as a mapping for both sets, and ticked.
#include "KyInputManager.h"
#include "KyJsonReader.h"
#include "KySdlGamePad.h"
#include "KySdlKeyboard.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    KyJsonContainer doc;
    KyJsonReader reader;
    if (!reader.loadFromString(doc, text)) return 0;

    static KySdlGamePad* pad = [] {
        KySdlGamePad* p = KySdlGamePad::create();
        p->KyGamePad::init();  // the channel names and records, without SDL
        return p;
    }();
    static KySdlKeyboard* keyboard = [] {
        KySdlKeyboard* k = KySdlKeyboard::create();
        k->KyKeyboard::init();
        return k;
    }();
    for (int32_t i = 0; i < KyGamePad::kControllerCount; ++i) {
        KyGamePad::KyController* c = pad->getController(i);
        c->buttons = size > 0 ? uint32_t(data[size_t(i) % size]) * 0x01010101u : 0u;
        for (size_t a = 0; a < c->axes.size(); ++a) c->axes[a] = size > a ? float(data[a]) / 127.5f - 1.0f : 0.0f;
    }
    for (int32_t k = 1; k < KyKeyboard::kKeyCount; k += 7) keyboard->deliverKeyPressed(k);

    KyInputManager im;
    im.initFromData(doc, "Full");
    for (int32_t set : {KyInputManager::kGamePadSet, KyInputManager::kKeyboardSet, 2, -1}) {
        im.applyMapping(set, doc);
        im.setActiveMapping(set);
        im.tick(1.0f / 60.0f);
        im.tick(0.0f);
    }
    for (const std::string& name : im.getAxisNames()) im.addAxisInput(0, name.c_str(), 0.5f);
    for (const std::string& name : im.getButtonNames()) im.pressButton(7, name.c_str());
    im.tick(1.0f);
    im.release();
    for (int32_t k = 1; k < KyKeyboard::kKeyCount; k += 7) keyboard->deliverKeyReleased(k);
    return 0;
}
