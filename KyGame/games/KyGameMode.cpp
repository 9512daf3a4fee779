#include "KyGameMode.h"

const KyTypeRecord KyGameMode::kTypeRecord = {"KyGameMode", nullptr};
