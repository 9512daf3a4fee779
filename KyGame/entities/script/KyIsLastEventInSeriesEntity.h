#pragma once
// "Trigger" fires "True" when the event being played ends its series: the
// "Events" row after the current event's belongs to another series (a row or
// column that is missing reads as no series), else "False".
#include "KyEntity.h"
#include <string>

class KyJsonContainer;
class KyScriptComponent;

class KyIsLastEventInSeriesEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyIsLastEventInSeriesEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    // The rule on a sheet: whether `event` of `series` is its series' last.
    static bool isLastInSeries(const KyJsonContainer& events, const std::string& event, const std::string& series);

    KyScriptComponent* getScript() const { return m_script; }

private:
    KyRetVal onTrigger(const KyParams& params);

    KyScriptComponent* m_script;
};
