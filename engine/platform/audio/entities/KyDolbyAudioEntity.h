#pragma once
// A script node that asks for and switches a Dolby output mode through
// KyAudio. This platform has none: "IsSupported" and "IsEnabled" answer
// false and "Enable"/"Disable" change nothing. Main thread only.
#include "KyScriptEntity.h"

class KyDolbyAudioEntity final : public KyScriptEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create();

    KyDolbyAudioEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

private:
    KyRetVal onIsSupported(const KyParams& params);
    KyRetVal onIsEnabled(const KyParams& params);
    KyRetVal onEnable(const KyParams& params);
    KyRetVal onDisable(const KyParams& params);
};
