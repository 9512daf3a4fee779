/*
 * Defines the type record that links this attach component to KyAttachComponent's record.
 */
#include "KyOffsetAttachComponent.h"

const KyTypeRecord KyOffsetAttachComponent::kTypeRecord{"KyOffsetAttachComponent", &KyAttachComponent::kTypeRecord};
