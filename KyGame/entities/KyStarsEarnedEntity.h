#pragma once
// The stars of the player's place: 3, 2 and 1 for places 1, 2 and 3, else
// 0 (also without a player's boat). "Type" "Current Game" takes the place
// of this game (the player's rank while a championship is played),
// "Previous Best" the best place stored for the event. "GetCount" returns
// the count; "In" fires the output named by it ("0" to "3"). Main thread
// only.
#include "KyEntity.h"

#include <cstdint>

class KyScriptComponent;

class KyStarsEarnedEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;
    enum Type : int32_t { kCurrentGame = 0, kPreviousBest = 1 };

    KyStarsEarnedEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    KyScriptComponent* getScript() const { return m_script; }
    void setType(int32_t type) { m_type = type; }
    int32_t getCount() const;

private:
    KyScriptComponent* m_script;
    int32_t m_type = kCurrentGame;
};
