#pragma once
// Services of this subsystem that are not built yet: each is listed in its
// place at start-up and its init succeeds. Replace a line with the real class.
#include "KySystemComponent.h"

KY_STUB_COMPONENT(KyDevHostComm);
KY_STUB_COMPONENT(KyDevConfig);
KY_STUB_COMPONENT(KyDev);
KY_STUB_COMPONENT(KyDevConsole);
KY_STUB_COMPONENT(KyDevMenu);
KY_STUB_COMPONENT(KyDevStat);
KY_STUB_COMPONENT(KyDevProfile);
KY_STUB_COMPONENT(KyDevTimer);
KY_STUB_COMPONENT(KyTelemetryServer);
