/*
 * Reports which input devices are present, drawing on two sources. Touch, accelerometer, keyboard
 * and mouse come from flags on the system service, while game pads are asked for through a hook
 * that a higher layer fills in. The entity keeps no state of its own, so an answer can change from
 * one call to the next.
 */
#include "KySysCapsEntity.h"

#include "KySys.h"

#include <new>

const KyTypeRecord KySysCapsEntity::kTypeRecord{"KySysCapsEntity", &KyEntity::kTypeRecord};

KyEntity* KySysCapsEntity::create(const char*) { return new (std::nothrow) KySysCapsEntity(); }

// Returns a function-local static, so the hook exists whenever it is first asked for, whichever
// file's initialisers run first.
KySysCapsEntity::GamePadQuery& KySysCapsEntity::gamePadQuery() {
    static GamePadQuery query{"KySysCapsEntity.gamePadQuery"};
    return query;
}

namespace {
// Built at start-up, so the hook list shows it before its first use.
[[maybe_unused]] const KySysCapsEntity::GamePadQuery& g_queryListed = KySysCapsEntity::gamePadQuery();
}  // namespace

KySysCapsEntity::KySysCapsEntity() : KyScriptEntity(100) {
    addInput("HasTouch", KyRetVal::kBool, KyParamDecl(), &KySysCapsEntity::onHasTouch);
    addInput("HasAccel", KyRetVal::kBool, KyParamDecl(), &KySysCapsEntity::onHasAccel);
    addInput("HasKeyboard", KyRetVal::kBool, KyParamDecl(), &KySysCapsEntity::onHasKeyboard);
    addInput("HasMouse", KyRetVal::kBool, KyParamDecl(), &KySysCapsEntity::onHasMouse);
    addInput("HasGamePad", KyRetVal::kBool, KyParamDecl(), &KySysCapsEntity::onHasGamePad);
}

KyRetVal KySysCapsEntity::onHasTouch(const KyParams&) {
    // The service pointer may be null, so it is tested before the flag is read; the other flag
    // queries follow the same pattern.
    const KySys* sys = KySys::instance();
    return KyRetVal::fromBool(sys && sys->touchPresent);
}

KyRetVal KySysCapsEntity::onHasAccel(const KyParams&) {
    const KySys* sys = KySys::instance();
    return KyRetVal::fromBool(sys && sys->accelerometerPresent);
}

KyRetVal KySysCapsEntity::onHasKeyboard(const KyParams&) {
    const KySys* sys = KySys::instance();
    return KyRetVal::fromBool(sys && sys->keyboardPresent);
}

KyRetVal KySysCapsEntity::onHasMouse(const KyParams&) {
    const KySys* sys = KySys::instance();
    return KyRetVal::fromBool(sys && sys->mousePresent);
}

KyRetVal KySysCapsEntity::onHasGamePad(const KyParams&) {
    const GamePadQuery& query = gamePadQuery();
    bool any = false;
    // Keeps going after a hit, so every slot is queried on each call.
    for (int32_t slot = 0; slot < kGamePadSlots; ++slot)
        if (query(slot)) any = true;
    return KyRetVal::fromBool(any);
}
