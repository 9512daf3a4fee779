#pragma once
// Services of this subsystem that are not built yet: each is listed in its
// place at start-up and its init succeeds. Replace a line with the real class.
#include "KySystemComponent.h"

KY_STUB_COMPONENT(KyStringDB);
KY_STUB_COMPONENT(KyFontDB);
KY_STUB_COMPONENT(KyCloudManager);
KY_STUB_COMPONENT(KyUI);
KY_STUB_COMPONENT(KyToastManager);
KY_STUB_COMPONENT(KyPopupManager);
KY_STUB_COMPONENT(KyFontMacros);
KY_STUB_COMPONENT(KyGfxImageMacros);
