#pragma once
// Base of the script-triggered UI actions: an entity with one input plug
// "Trigger" that runs doAction, in most cases one named event broadcast
// through the event manager that a game mode or service answers. Abstract;
// only the concrete actions are entity types.
#include "KyEntity.h"

class KyParams;
struct KyRetVal;
class KyScriptComponent;

class KyUIAction : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyUIAction();

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    // Performs the action with the parameters "Trigger" was fired with.
    virtual KyRetVal doAction(const KyParams& params) = 0;

protected:
    KyScriptComponent* m_script;
};
