/*
 * Defines the type record that links the action to KyScreenNameUIAction.
 */
#include "KySetScreenUIAction.h"

const KyTypeRecord KySetScreenUIAction::kTypeRecord{"KySetScreenUIAction", &KyScreenNameUIAction::kTypeRecord};
