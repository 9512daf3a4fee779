#pragma once
// Plays one piece of music at a time from an audio stream asset: the asset's
// bytes are streamed in place, so the player keeps its reference while the
// sound exists. It never starts by itself. Main thread only.
#include <cstdint>

class KyAsset;
class KyAlStream;
class KyAlChannel;

class KyAudioStreamPlayer {
public:
    KyAudioStreamPlayer() = default;
    KyAudioStreamPlayer(const KyAudioStreamPlayer&) = delete;
    KyAudioStreamPlayer& operator=(const KyAudioStreamPlayer&) = delete;
    ~KyAudioStreamPlayer() { unload(); }

    // Unloads what is loaded (stopping it at once), then opens the named
    // stream asset. False, with the player empty, when no such asset exists
    // or its bytes cannot be opened as a stream.
    bool load(const char* name, bool loop);
    // Starts the loaded sound on a new channel; false without one.
    bool play(bool paused);
    bool isPlaying() const;
    // Linear; nothing without a channel, so set it after play.
    void setVolume(float volume);
    void setPaused(bool paused);
    // Stops the channel; the sound stays loaded.
    void stop();
    void unload();

    bool isLoaded() const { return m_sound != nullptr; }

private:
    KyAsset* m_asset = nullptr;
    KyAlStream* m_sound = nullptr;
    KyAlStream* m_subSound = nullptr;
    KyAlChannel* m_channel = nullptr;
};
