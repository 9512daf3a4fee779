/*
 * Defines the type record that links the action to KyScreenNameUIAction.
 */
#include "KySetDefaultPauseMenuUIAction.h"

const KyTypeRecord KySetDefaultPauseMenuUIAction::kTypeRecord{"KySetDefaultPauseMenuUIAction", &KyScreenNameUIAction::kTypeRecord};
