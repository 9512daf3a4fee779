/*
 * The record's parent is KyTimelineKey; the property key template between them is not in the
 * chain.
 */
#include "KyTimelineBoolPropertyKey.h"

const KyTypeRecord KyTimelineBoolPropertyKey::kTypeRecord{"KyTimelineBoolPropertyKey", &KyTimelineKey::kTypeRecord};
