/*
 * Defines the key's type record, with KyTimelineKey as its parent.
 */
#include "KyTimelineVector2PropertyKey.h"

const KyTypeRecord KyTimelineVector2PropertyKey::kTypeRecord{"KyTimelineVector2PropertyKey", &KyTimelineKey::kTypeRecord};
