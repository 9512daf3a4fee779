/*
 * Turns a named stream asset into a playing channel in two steps: load takes an asset reference,
 * opens a stream over its bytes and picks the sound to play, and play starts that sound. Volume,
 * pause and stop act on the channel of the latest play. unload undoes the steps in reverse and
 * also cleans up after a failed load.
 */
#include "KyAudioStreamPlayer.h"

#include "KyAlStream.h"
#include "KyAssetServiceIF.h"
#include "KyAudio.h"

bool KyAudioStreamPlayer::load(const char* name, bool loop) {
    unload();
    KyAssetServiceIF* assets = KyAssetServiceIF::instance();
    KyAudio* audio = KyAudio::instance();
    if (!assets || !audio || !name || !assets->doesAssetExist(KyAssetServiceIF::kAudioStreamAssetType, name))
        return false;
    m_asset = assets->createAsset(KyAssetServiceIF::kAudioStreamAssetType, name, 0);
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    if (m_asset && assets->getAssetBytes(m_asset, data, size))
        m_sound = audio->getSystem()->createStream(data, size, loop);
    // A stream that cannot be opened is a failed load: nothing could play.
    if (!m_sound) {
        unload();
        return false;
    }
    // A stream with sub-sounds plays its first one, a plain stream plays itself. m_sound stays the
    // one to release.
    m_subSound = m_sound->getNumSubSounds() > 0 ? m_sound->getSubSound(0) : m_sound;
    return true;
}

bool KyAudioStreamPlayer::play(bool paused) {
    KyAudio* audio = KyAudio::instance();
    if (!m_subSound || !audio) return false;
    m_channel = audio->getSystem()->playSound(m_subSound, paused);
    return m_channel != nullptr;
}

bool KyAudioStreamPlayer::isPlaying() const { return m_channel && m_channel->isPlaying(); }

void KyAudioStreamPlayer::setVolume(float volume) {
    if (m_channel) m_channel->setVolume(volume);
}

void KyAudioStreamPlayer::setPaused(bool paused) {
    if (m_channel) m_channel->setPaused(paused);
}

void KyAudioStreamPlayer::stop() {
    if (!m_channel) return;
    m_channel->stop();
    m_channel = nullptr;
}

void KyAudioStreamPlayer::unload() {
    // Channel, stream, asset, in this order: the stream reads the asset's bytes in place, so the
    // asset reference must outlast it.
    stop();
    m_subSound = nullptr;
    if (m_sound) {
        if (KyAudio* audio = KyAudio::instance()) audio->getSystem()->releaseStream(m_sound);
        m_sound = nullptr;
    }
    if (m_asset) {
        if (KyAssetServiceIF* assets = KyAssetServiceIF::instance()) assets->releaseAsset(m_asset);
        m_asset = nullptr;
    }
}
