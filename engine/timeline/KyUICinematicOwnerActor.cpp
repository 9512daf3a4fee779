/*
 * Defines only the type record; the behaviour comes from KyUICinematicActor.
 */
#include "KyUICinematicOwnerActor.h"

const KyTypeRecord KyUICinematicOwnerActor::kTypeRecord{"KyUICinematicOwnerActor", &KyUICinematicActor::kTypeRecord};
