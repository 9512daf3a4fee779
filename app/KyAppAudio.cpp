/*
 * Starts a small fixed set of sounds and keeps the two lasting ones, the engine loop and the
 * music, in globals until stopAppAudio() destroys them. Banks are loaded first, then the listener
 * is placed, then the sounds start. A sound that is not found is logged and the rest carry on.
 */
#include "KyAppAudio.h"

#include "KyAlEventInstance.h"
#include "KyAssetFactory.h"
#include "KyAudio.h"
#include "KyAudioBankAsset.h"
#include "KyAudioEvent.h"
#include "KyAudioOneShot.h"
#include "KyAudioStreamPlayer.h"
#include "KySys.h"

#include <memory>

namespace {
std::unique_ptr<KyAudioEvent> g_engine;
std::unique_ptr<KyAudioStreamPlayer> g_music;

void report(const char* what, const char* name, bool ok) {
    if (KySys* sys = KySys::instance()) sys->printf("audio: %s %s%s\n", what, name, ok ? "" : " (not found)");
}
}  // namespace

void startAppAudio() {
    KyAudio* audio = KyAudio::instance();
    KyAssetFactory* assets = KyAssetFactory::instance();
    if (!audio || !assets) return;
    for (const char* bank : {"UI", "Engine"})
        if (assets->doesAssetExist<KyAudioBankAsset>(bank)) assets->createPermanentAsset("KyAudioBankAsset", bank);
    KyVector3 origin(0, 0, 0);
    audio->setListenerCount(1);
    audio->setListener(0, origin, origin, KyVector3(0, 1, 0), KyVector3(0, 0, 1));

    float minDistance = 0, maxDistance = 0;
    // This lookup serves only the log line; the one-shot is played whatever it finds.
    const bool haveSelect = audio->getSystem()->getEvent("event:/UI/Select") != nullptr;
    playOneShotEvent("UI/Select");
    report("one-shot", "UI/Select", haveSelect);

    g_engine = std::make_unique<KyAudioEvent>();
    const bool haveEngine = g_engine->create("Engine/Idle");
    if (haveEngine) {
        // The listener sits at the origin facing +Y with +Z up, so this is 3 units to the right
        // and 6 ahead.
        g_engine->setPosition(KyVector3(3, 6, 0));
        g_engine->getInstance()->setParameterValue("speed", 0.2f);
        g_engine->getInstance()->start();
        audio->getEventDistances("Engine/Idle", minDistance, maxDistance);
    }
    report("looping 3D event", "Engine/Idle", haveEngine);

    g_music = std::make_unique<KyAudioStreamPlayer>();
    // play() is tried only if the load succeeded.
    const bool haveMusic = g_music->load("Music/Theme", true) && g_music->play(false);
    if (haveMusic) g_music->setVolume(0.25f);
    report("music", "Music/Theme", haveMusic);
}

// Without this call the globals would live until the program's static destruction.
void stopAppAudio() {
    g_music.reset();
    g_engine.reset();
}
