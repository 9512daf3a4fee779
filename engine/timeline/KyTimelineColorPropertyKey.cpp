/*
 * The record names KyTimelineKey as parent, passing over the property key template.
 */
#include "KyTimelineColorPropertyKey.h"

const KyTypeRecord KyTimelineColorPropertyKey::kTypeRecord{"KyTimelineColorPropertyKey", &KyTimelineKey::kTypeRecord};
