/*
 * Gives the exit relay its own type record and factory; plugs and forwarding come from the base
 * class.
 */
#include "KyScriptGroupOutputEntity.h"

#include <new>

const KyTypeRecord KyScriptGroupOutputEntity::kTypeRecord{"KyScriptGroupOutputEntity",
                                                         &KyScriptGroupConnectionEntity::kTypeRecord};

KyEntity* KyScriptGroupOutputEntity::create(const char*) { return new (std::nothrow) KyScriptGroupOutputEntity(); }
