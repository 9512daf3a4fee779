#pragma once
// A development marker bound to a digit key. It asks the keyboard service
// for key presses as a development-only listener, which the service never
// adds, so in play it does nothing; its key settings are only loaded.
#include "KyEntity.h"
#include "KyKeyboard.h"

class Ky3dLayoutComponent;

class KyDevJumpPointEntity : public KyEntity, public KyKeyboard::Callback {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create(const char* typeName);

    KyDevJumpPointEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void onPostLoad() override;
    void onPreRelease() override;
    void onKeyPressed(int32_t key) override;
    void onKeyReleased(int32_t key) override;

    int32_t key = 0;
    bool shift = false;
    bool alt = false;

private:
    Ky3dLayoutComponent* m_layout;
};
