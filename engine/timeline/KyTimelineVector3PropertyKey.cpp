/*
 * Defines the key's type record, with KyTimelineKey as its parent.
 */
#include "KyTimelineVector3PropertyKey.h"

const KyTypeRecord KyTimelineVector3PropertyKey::kTypeRecord{"KyTimelineVector3PropertyKey", &KyTimelineKey::kTypeRecord};
