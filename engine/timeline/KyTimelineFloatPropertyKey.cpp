/*
 * Defines the type record, whose parent is KyTimelineKey, not the template base.
 */
#include "KyTimelineFloatPropertyKey.h"

const KyTypeRecord KyTimelineFloatPropertyKey::kTypeRecord{"KyTimelineFloatPropertyKey", &KyTimelineKey::kTypeRecord};
