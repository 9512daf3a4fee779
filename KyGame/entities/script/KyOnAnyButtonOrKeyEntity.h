#pragma once
// Fires "Trigger" on the "Decision" tick after any game-pad button goes
// down or any key is pressed while "Enabled" is set ("Enable", "Disable").
// Buttons held when the node starts count only once pressed again; several
// at once fire once; keys pressed while disabled are forgotten. Listens from
// post-load to pre-release.
#include "KyEntity.h"
#include "KyKeyboard.h"
#include <cstdint>

class KyScriptComponent;

class KyOnAnyButtonOrKeyEntity : public KyEntity, public KyKeyboard::Callback {
public:
    static const KyTypeRecord kTypeRecord;

    KyOnAnyButtonOrKeyEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    ~KyOnAnyButtonOrKeyEntity() override;
    void onPostLoad() override;
    void onPreRelease() override;
    void onKeyPressed(int32_t key) override;
    void onKeyReleased(int32_t) override {}
    void tick(float dt);

    KyScriptComponent* getScript() const { return m_script; }

private:
    KyRetVal onEnable(const KyParams& params);
    KyRetVal onDisable(const KyParams& params);

    KyScriptComponent* m_script;
    bool m_enabled = true;
    uint32_t m_previousButtons = ~0u;
    bool m_keyPressed = false;
};
