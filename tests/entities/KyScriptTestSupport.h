/*
 * Supplies two entity types that wire their script plugs in their constructors and append to one
 * shared static log, so a test can read the order in which connected plugs ran. In is logged
 * before Out fires, so an entity appears ahead of those it triggers. The log lives as long as the
 * process and nothing here empties it, so a test that compares its contents has to clear it first.
 */
#pragma once
// Script-graph test entities: a container with a script component whose
// inputs log their calls and whose "In" passes its parameters on to "Out",
// so chains of them run end to end.
#include "KyEntity.h"
#include "KyParams.h"
#include "KyScriptComponent.h"

#include <string>
#include <vector>

class KyTestScriptEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyTestScriptEntity() : KyEntity(kFlagContainer) {
        script = addComponent(new KyScriptComponent(this, 100, true));
        script->addInputPlug("In", KyParamDecl(), this, &KyTestScriptEntity::onIn);
        script->addInputPlug("Entity", KyParamDecl(1, KyParams::kEntity), this, &KyTestScriptEntity::onEntity);
        script->addInputPlug("Query", KyParamDecl(), this, &KyTestScriptEntity::onQuery, KyScriptPlug::kReturnInt);
        script->addOutputPlug("Out", KyParamDecl());
        script->addOutputPlug("OutEntity", KyParamDecl(1, KyParams::kEntity));
        script->addOutputPlug("Ask", KyParamDecl(), KyScriptPlug::kReturnInt);
        // The two references differ in the type record they ask for: Next names this type, Any
        // names the common base.
        script->addRef("Next", &KyTestScriptEntity::kTypeRecord);
        script->addRef("Any", &KyEntity::kTypeRecord);
    }
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void onIn(const KyParams& params) {
        log().push_back(getName() + ".In");
        script->fire("Out", params);
    }
    void onEntity(const KyParams& params) {
        KyParams::KyAccessor a(params);
        KyEntity* e = a.getEntity();
        log().push_back(getName() + ".Entity(" + (e ? e->getName() : std::string("null")) + ")");
    }
    // Leaves no entry in the log; the caller sees only the current value of answer, which a test
    // may change between calls.
    KyRetVal onQuery(const KyParams&) { return KyRetVal::fromInt(answer); }

    // Built on first use and returned by reference, so entities of both types write to the same
    // vector.
    static std::vector<std::string>& log() {
        static std::vector<std::string> l;
        return l;
    }

    KyScriptComponent* script;
    int32_t answer = 7;
};
// Inline, so several test sources can include this header and still share one record at one
// address.
inline const KyTypeRecord KyTestScriptEntity::kTypeRecord{"KyTestScriptEntity", &KyEntity::kTypeRecord};

// A script entity of another type, for references that require the first.
class KyTestOtherScriptEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;
    KyTestOtherScriptEntity() : KyEntity(0) {
        script = addComponent(new KyScriptComponent(this, 150, false));
        script->addInputPlug("In", KyParamDecl(), [this](const KyParams&) {
            KyTestScriptEntity::log().push_back(getName() + ".In");
            return KyRetVal::fromBool(true);
        }, KyScriptPlug::kReturnBool);
    }
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    KyScriptComponent* script;
};
inline const KyTypeRecord KyTestOtherScriptEntity::kTypeRecord{"KyTestOtherScriptEntity", &KyEntity::kTypeRecord};
