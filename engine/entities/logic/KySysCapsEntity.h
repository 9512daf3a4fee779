#pragma once
// Answers questions about the machine's input: the system service's
// capability flags for touch, accelerometer, keyboard and mouse (false
// without a system service), and whether any of the 8 game-pad slots holds
// a connected pad. Read on every call; nothing is cached.
#include "KyHook.h"
#include "KyScriptEntity.h"

class KySysCapsEntity : public KyScriptEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create(const char* typeName);

    KySysCapsEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    static constexpr int32_t kGamePadSlots = 8;
    // Installed for the game-pad service, which sits above this layer, by the
    // wiring step: true while a pad answers in the slot (0 to 7). Without it
    // no pad is connected.
    using GamePadQuery = KyHook<bool(int32_t slot)>;
    static GamePadQuery& gamePadQuery();

private:
    KyRetVal onHasTouch(const KyParams& params);
    KyRetVal onHasAccel(const KyParams& params);
    KyRetVal onHasKeyboard(const KyParams& params);
    KyRetVal onHasMouse(const KyParams& params);
    KyRetVal onHasGamePad(const KyParams& params);
};
