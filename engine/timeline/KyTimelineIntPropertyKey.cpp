/*
 * Defines the type record, whose parent is KyTimelineKey, not the template base.
 */
#include "KyTimelineIntPropertyKey.h"

const KyTypeRecord KyTimelineIntPropertyKey::kTypeRecord{"KyTimelineIntPropertyKey", &KyTimelineKey::kTypeRecord};
