#pragma once
// The place of the boat its viewport follows, in this race ("Current
// Game") or best in earlier runs of the event ("Previous Best"); 0 without
// a boat or for a boat that did not finish. "GetPlace" answers it; "In"
// fires "DNF", "1st", "2nd", "3rd" or "Lost" (4th and beyond) and then
// "Podium" for the first three. The viewport is read at post-load.
#include "KyEntity.h"
#include <cstdint>

class KyScriptComponent;

class KyGetPlaceEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyGetPlaceEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    enum Type : int32_t { kCurrentGame = 0, kPreviousBest = 1 };
    void onPostLoad() override;
    int32_t getPlace() const;

    KyScriptComponent* getScript() const { return m_script; }

private:
    KyRetVal onGetPlace(const KyParams& params);
    KyRetVal onIn(const KyParams& params);

    KyScriptComponent* m_script;
    int32_t m_type = kCurrentGame;
    int32_t m_viewport = 0;
};
