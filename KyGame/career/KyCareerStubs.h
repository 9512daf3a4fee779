#pragma once
// Services of this subsystem that are not built yet: each is listed in its
// place at start-up and its init succeeds. Replace a line with the real class.
#include "KySystemComponent.h"

KY_STUB_COMPONENT(KyControlMethodManager);
KY_STUB_COMPONENT(KyGameFontMacros);
