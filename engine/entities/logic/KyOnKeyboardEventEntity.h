#pragma once
// Fires "Trigger" when "Key" is pressed while the Shift and Alt keys are
// down exactly as "Shift" and "Alt" say. With "Dev Only" (the default) the
// keyboard does not take it as a listener, so it never fires. Listens from
// post-load to pre-release.
#include "KyEntity.h"
#include "KyKeyboard.h"

class KyScriptComponent;

class KyOnKeyboardEventEntity : public KyEntity, public KyKeyboard::Callback {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create();

    KyOnKeyboardEventEntity();
    ~KyOnKeyboardEventEntity() override;

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void onPostLoad() override;
    void onPreRelease() override;

    void onKeyPressed(int32_t key) override;
    void onKeyReleased(int32_t) override {}

private:
    KyScriptComponent* m_script;
    int m_key = 0;
    bool m_shift = false;
    bool m_alt = false;
    bool m_devOnly = true;
};
