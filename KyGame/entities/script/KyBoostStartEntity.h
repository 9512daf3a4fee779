#pragma once
// The boost start of the boat its viewport follows: "HasBoostStart" is true
// when that boat can make one, and each "OnBoostStartResult" for the
// viewport fires the output of its result ("ResultSuccess", "ResultTooEarly",
// "ResultTooLate") with the event's params. The viewport is read at
// post-load.
#include "KyEntity.h"
#include <cstdint>

class KyScriptComponent;

class KyBoostStartEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyBoostStartEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void onPostLoad() override;
    int32_t getViewport() const { return m_viewport; }

    KyScriptComponent* getScript() const { return m_script; }

private:
    KyRetVal onHasBoostStart(const KyParams& params);
    void onResult(const KyParams& params);

    KyScriptComponent* m_script;
    int32_t m_viewport = 0;
};
