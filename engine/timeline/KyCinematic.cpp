/*
 * Defines the type record that actors test before casting their timeline to a cinematic.
 */
#include "KyCinematic.h"

const KyTypeRecord KyCinematic::kTypeRecord{"KyCinematic", &KyTimeline::kTypeRecord};
