/*
 * Defines the rect key's type record, parented directly to KyTimelineKey's.
 */
#include "KyTimelineRectPropertyKey.h"

const KyTypeRecord KyTimelineRectPropertyKey::kTypeRecord{"KyTimelineRectPropertyKey", &KyTimelineKey::kTypeRecord};
