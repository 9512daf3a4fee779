/*
 * Links the boat actor's type record to the cinematic model actor's.
 */
#include "KyCinematicBoatActor.h"

const KyTypeRecord KyCinematicBoatActor::kTypeRecord{"KyCinematicBoatActor", &KyCinematicModelActor::kTypeRecord};
