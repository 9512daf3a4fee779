/*
 * Maps class names to factory functions through one constant table, which serves two uses. A
 * registry can take the whole table with its length and register the types itself, or a caller can
 * ask for one entity by name and have the table searched. Both paths read the same rows, so a type
 * added there is reachable through either, and nothing changes the table at run time.
 */
#include "KyScriptLogicTypes.h"

#include "KyAddIntegerConstantEntity.h"
#include "KyAddIntegersEntity.h"
#include "KyAssetRuleEntity.h"
#include "KyBooleanEntity.h"
#include "KyBuildFilterEntity.h"
#include "KyCapacitorEntity.h"
#include "KyCheckFPSEntity.h"
#include "KyCompareBooleansEntity.h"
#include "KyCompareIntegerToConstantEntity.h"
#include "KyCompareIntegersEntity.h"
#include "KyCompareStringsEntity.h"
#include "KyCounterEntity.h"
#include "KyDelayEntity.h"
#include "KyDevBoolEntity.h"
#include "KyFrequencyCapEntity.h"
#include "KyGroupEntity.h"
#include "KyIfEntity.h"
#include "KyIntegerEntity.h"
#include "KyIntegerFilterEntity.h"
#include "KyMultiDelayEntity.h"
#include "KyOnOffSwitchEntity.h"
#include "KyOneShotFilterEntity.h"
#include "KyPersistentBooleanEntity.h"
#include "KyPersistentIntegerEntity.h"
#include "KyPersistentOneShotFilterEntity.h"
#include "KyPersistentStringEntity.h"
#include "KyRandomShuffleEntity.h"
#include "KyRandomTriggerEntity.h"
#include "KyScriptGroupEntity.h"
#include "KyScriptGroupInputEntity.h"
#include "KyScriptGroupOutputEntity.h"
#include "KySequencerEntity.h"
#include "KySetBooleanEntity.h"
#include "KySetFontMacroEntity.h"
#include "KySetIntegerEntity.h"
#include "KySetStringEntity.h"
#include "KyStringEntity.h"
#include "KySubtractIntegersEntity.h"
#include "KySysCapsEntity.h"
#include "KyTriggerArrayEntity.h"
#include "KyTriggerForwarderEntity.h"

#include <cstring>

namespace {
// Adding a type takes its header above and one row here; the length is computed, so nothing else
// needs editing. The name must match exactly what callers ask for, because it is compared as text
// and nothing ties it to the class at compile time. Rows hold only literals and function
// addresses, so the table is initialised before any dynamic initialiser runs and can be read
// during start-up.
const KyScriptLogicType kTypes[] = {
    {"KyGroupEntity", &KyGroupEntity::create},
    {"KyScriptGroupEntity", &KyScriptGroupEntity::create},
    {"KyBooleanEntity", &KyBooleanEntity::create},
    {"KyStringEntity", &KyStringEntity::create},
    {"KyCounterEntity", &KyCounterEntity::create},
    {"KyIfEntity", &KyIfEntity::create},
    {"KyCompareBooleansEntity", &KyCompareBooleansEntity::create},
    {"KyCompareIntegersEntity", &KyCompareIntegersEntity::create},
    {"KyCompareIntegerToConstantEntity", &KyCompareIntegerToConstantEntity::create},
    {"KyIntegerFilterEntity", &KyIntegerFilterEntity::create},
    {"KyCompareStringsEntity", &KyCompareStringsEntity::create},
    {"KyPersistentBooleanEntity", &KyPersistentBooleanEntity::create},
    {"KyPersistentIntegerEntity", &KyPersistentIntegerEntity::create},
    {"KyPersistentStringEntity", &KyPersistentStringEntity::create},
    {"KyPersistentOneShotFilterEntity", &KyPersistentOneShotFilterEntity::create},
    {"KySetBooleanEntity", &KySetBooleanEntity::create},
    {"KySetIntegerEntity", &KySetIntegerEntity::create},
    {"KySetStringEntity", &KySetStringEntity::create},
    {"KyOneShotFilterEntity", &KyOneShotFilterEntity::create},
    {"KyOnOffSwitchEntity", &KyOnOffSwitchEntity::create},
    {"KyCheckFPSEntity", &KyCheckFPSEntity::create},
    {"KySetFontMacroEntity", &KySetFontMacroEntity::create},
    {"KySequencerEntity", &KySequencerEntity::create},
    {"KyDelayEntity", &KyDelayEntity::create},
    {"KyMultiDelayEntity", &KyMultiDelayEntity::create},
    {"KyTriggerArrayEntity", &KyTriggerArrayEntity::create},
    {"KyTriggerForwarderEntity", &KyTriggerForwarderEntity::create},
    {"KyRandomTriggerEntity", &KyRandomTriggerEntity::create},
    {"KyRandomShuffleEntity", &KyRandomShuffleEntity::create},
    {"KyAssetRuleEntity", &KyAssetRuleEntity::create},
    {"KyBuildFilterEntity", &KyBuildFilterEntity::create},
    {"KySysCapsEntity", &KySysCapsEntity::create},
    {"KyCapacitorEntity", &KyCapacitorEntity::create},
    {"KyFrequencyCapEntity", &KyFrequencyCapEntity::create},
    {"KyDevBoolEntity", &KyDevBoolEntity::create},
    {"KyScriptGroupInputEntity", &KyScriptGroupInputEntity::create},
    {"KyScriptGroupOutputEntity", &KyScriptGroupOutputEntity::create},
    {"KyIntegerEntity", &KyIntegerEntity::create},
    {"KyAddIntegerConstantEntity", &KyAddIntegerConstantEntity::create},
    {"KyAddIntegersEntity", &KyAddIntegersEntity::create},
    {"KySubtractIntegersEntity", &KySubtractIntegersEntity::create},
};
}  // namespace

// Returns the table itself, not a copy: the pointer stays valid for the whole run and the caller
// must not free it.
const KyScriptLogicType* getScriptLogicTypes(int32_t& count) {
    // Whole array size over the size of one row, which works only on the array itself and not on a
    // pointer to it.
    count = int32_t(sizeof(kTypes) / sizeof(kTypes[0]));
    return kTypes;
}

// Searches linearly and stops at the first exact, case-sensitive match, so a duplicate name
// further down would never be reached. The name must be a non-null, terminated string because it
// goes straight to strcmp.
KyEntity* createScriptLogicEntity(const char* name) {
    for (const KyScriptLogicType& t : kTypes)
        if (std::strcmp(t.name, name) == 0) return t.create(name);
    // Creators that allocate with nothrow new also give null when memory runs out, so null alone
    // does not prove the name is unknown.
    return nullptr;
}
