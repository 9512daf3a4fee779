#pragma once
// The script-logic, persistent, group and relay entity types of this library: each
// class name with its create function, for the registry of entity types.
#include <cstdint>

class KyEntity;

struct KyScriptLogicType {
    const char* name;
    KyEntity* (*create)(const char* typeName);
};

// The types in registration order; `count` receives their number.
const KyScriptLogicType* getScriptLogicTypes(int32_t& count);
// The create function registered under `name`; null for a name not listed.
KyEntity* createScriptLogicEntity(const char* name);
