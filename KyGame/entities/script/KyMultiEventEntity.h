#pragma once
// Script queries of the multi-event being played, from its saved progress
// and its event count: first, final, in progress, active; "Trigger" fires
// "True" while one is active, else "False". Without an active multi-event
// the progress and the count both read 0.
#include "KyEntity.h"

class KyScriptComponent;

class KyMultiEventEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyMultiEventEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    KyScriptComponent* getScript() const { return m_script; }

private:
    KyRetVal onIsFirstEvent(const KyParams& params);
    KyRetVal onIsFinalEvent(const KyParams& params);
    KyRetVal onIsInProgress(const KyParams& params);
    KyRetVal onIsMultiEvent(const KyParams& params);
    KyRetVal onTrigger(const KyParams& params);
    static void progress(int32_t& done, int32_t& count);

    KyScriptComponent* m_script;
};
