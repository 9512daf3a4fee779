#include "KyAppCinematics.h"

#include "KyControlMethodManager.h"
#include "KyGameTextEntity.h"
#include "KyUICinematic.h"
#include "KyUICinematicIF.h"
#include "KyUICinematicTextActor.h"

namespace {
// Texts that name a control (cinematic text actors and the game's text
// entities) follow the control method manager: the method of the device
// used last and the kind of the last pad.
bool appCinematicsControlMethod(int32_t& method, int32_t& padType) {
    const KyControlMethodManager* manager = KyControlMethodManager::instance();
    if (!manager) return false;
    method = manager->getControlMethod();
    padType = manager->getLastPadType();
    return true;
}

int32_t appTextControlMethod() {
    const KyControlMethodManager* manager = KyControlMethodManager::instance();
    return manager ? manager->getControlMethod() : int32_t(KyControlMethodManager::kKeyboard);
}

int32_t appTextPadKind() {
    const KyControlMethodManager* manager = KyControlMethodManager::instance();
    return manager ? manager->getLastPadType() : 0;
}
}  // namespace

void KyAppCinematics::install() {
    KyUICinematicIF::create = &KyUICinematic::createForOwner;
    KyUICinematicTextActor::hooks().controlMethod = &appCinematicsControlMethod;
    KyGameTextEntity::hooks().controlMethod = &appTextControlMethod;
    KyGameTextEntity::hooks().padKind = &appTextPadKind;
}

void KyAppCinematics::uninstall() {
    KyUICinematicIF::create = nullptr;
    KyUICinematicTextActor::hooks().controlMethod = nullptr;
    KyGameTextEntity::hooks().controlMethod = nullptr;
    KyGameTextEntity::hooks().padKind = nullptr;
}
