/*
 * Gives the entry relay its own type record and factory; plugs and forwarding come from the base
 * class.
 */
#include "KyScriptGroupInputEntity.h"

#include <new>

const KyTypeRecord KyScriptGroupInputEntity::kTypeRecord{"KyScriptGroupInputEntity",
                                                         &KyScriptGroupConnectionEntity::kTypeRecord};

KyEntity* KyScriptGroupInputEntity::create(const char*) { return new (std::nothrow) KyScriptGroupInputEntity(); }
