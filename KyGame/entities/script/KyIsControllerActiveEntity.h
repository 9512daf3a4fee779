#pragma once
// Whether the player uses a game pad or the keyboard (not touch):
// "IsActive", "IsGamePad", "IsKeyboard"; from post-load to pre-release its
// "Decision" tick fires "OnActivate" or "OnDeactivate" when that changes.
#include "KyEntity.h"
#include <cstdint>

class KyScriptComponent;

class KyIsControllerActiveEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyIsControllerActiveEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void onPostLoad() override;
    void onPreRelease() override;
    void tick(float dt);
    static int32_t controlMethod();

    KyScriptComponent* getScript() const { return m_script; }

private:
    KyRetVal onIsActive(const KyParams& params);
    KyRetVal onIsGamePad(const KyParams& params);
    KyRetVal onIsKeyboard(const KyParams& params);

    KyScriptComponent* m_script;
    bool m_active = false;
};
