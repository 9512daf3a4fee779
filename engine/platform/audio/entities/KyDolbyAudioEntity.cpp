/*
 * Exposes KyAudio's output mode switch to scripts as four inputs, two that answer a bool and two
 * that change the setting. The entity keeps no state of its own: each input looks up the KyAudio
 * instance when it fires. Without an instance the queries answer false and the switches do
 * nothing.
 */
#include "KyDolbyAudioEntity.h"

#include "KyAudio.h"

#include <new>

const KyTypeRecord KyDolbyAudioEntity::kTypeRecord{"KyDolbyAudioEntity", &KyEntity::kTypeRecord};

KyEntity* KyDolbyAudioEntity::create() { return new (std::nothrow) KyDolbyAudioEntity(); }

KyDolbyAudioEntity::KyDolbyAudioEntity() : KyScriptEntity(150) {
    addInput("IsSupported", KyRetVal::kBool, KyParamDecl(), &KyDolbyAudioEntity::onIsSupported);
    addInput("IsEnabled", KyRetVal::kBool, KyParamDecl(), &KyDolbyAudioEntity::onIsEnabled);
    addInput("Enable", KyRetVal::kNone, KyParamDecl(), &KyDolbyAudioEntity::onEnable);
    addInput("Disable", KyRetVal::kNone, KyParamDecl(), &KyDolbyAudioEntity::onDisable);
}

KyRetVal KyDolbyAudioEntity::onIsSupported(const KyParams&) {
    const KyAudio* audio = KyAudio::instance();
    return KyRetVal::fromBool(audio && audio->isDolbySupported());
}

KyRetVal KyDolbyAudioEntity::onIsEnabled(const KyParams&) {
    const KyAudio* audio = KyAudio::instance();
    return KyRetVal::fromBool(audio && audio->isDolbyEnabled());
}

KyRetVal KyDolbyAudioEntity::onEnable(const KyParams&) {
    // Passed on without asking isDolbySupported first; a script that cares has to fire
    // "IsSupported" itself.
    if (KyAudio* audio = KyAudio::instance()) audio->setDolbyEnabled(true);
    return KyRetVal::none();
}

KyRetVal KyDolbyAudioEntity::onDisable(const KyParams&) {
    if (KyAudio* audio = KyAudio::instance()) audio->setDolbyEnabled(false);
    return KyRetVal::none();
}
