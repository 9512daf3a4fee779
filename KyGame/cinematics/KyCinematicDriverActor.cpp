/*
 * Links the driver actor's type record to the cinematic model actor's.
 */
#include "KyCinematicDriverActor.h"

const KyTypeRecord KyCinematicDriverActor::kTypeRecord{"KyCinematicDriverActor",
                                                       &KyCinematicModelActor::kTypeRecord};
