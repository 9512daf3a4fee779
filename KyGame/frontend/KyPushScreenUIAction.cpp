/*
 * Defines just the type record; the inherited action does the work.
 */
#include "KyPushScreenUIAction.h"

const KyTypeRecord KyPushScreenUIAction::kTypeRecord{"KyPushScreenUIAction", &KyScreenNameUIAction::kTypeRecord};
