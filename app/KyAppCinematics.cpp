#include "KyAppCinematics.h"

#include "KyCareerStubs.h"
#include "KyUICinematic.h"
#include "KyUICinematicIF.h"
#include "KyUICinematicTextActor.h"

namespace {
// The control method manager of this build is the stand-in that keeps the
// method the desktop starts with: the keyboard, no pad used yet.
bool appCinematicsControlMethod(int32_t& method, int32_t& padType) {
    if (!KyControlMethodManager::instance()) return false;
    method = KyUICinematicTextActor::kKeyboard;
    padType = 0;
    return true;
}
}  // namespace

void KyAppCinematics::install() {
    KyUICinematicIF::create = &KyUICinematic::createForOwner;
    KyUICinematicTextActor::hooks().controlMethod = &appCinematicsControlMethod;
}

void KyAppCinematics::uninstall() {
    KyUICinematicIF::create = nullptr;
    KyUICinematicTextActor::hooks().controlMethod = nullptr;
}
