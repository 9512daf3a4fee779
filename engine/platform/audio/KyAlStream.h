#pragma once
// A streamed sound: encoded bytes decoded a little at a time while it plays.
// The bytes are read in place and must outlive the stream. A stream plays
// on at most one channel; playing it again replaces that channel. Created
// and released through KyAlAudioSystem; main thread only.
#include "KySndFileDecoder.h"

#include <cstdint>
#include <memory>
#include <vector>

class KyAlAudioSystem;
class KyAlStream;

// The voice that plays a stream. Valid until its stream plays again or is
// released; after stop (or the natural end) it answers false to isPlaying.
class KyAlChannel {
public:
    bool isPlaying() const;
    void setVolume(float volume) { m_volume = volume; }
    float getVolume() const { return m_volume; }
    void setPaused(bool paused) { m_paused = paused; }
    bool getPaused() const { return m_paused; }
    void stop();

private:
    friend class KyAlAudioSystem;
    friend class KyAlStream;
    static constexpr int kBufferCount = 4;
    static constexpr int kBufferFrames = 8192;

    KyAlAudioSystem* m_system = nullptr;
    KyAlStream* m_stream = nullptr;
    uint32_t m_source = 0;
    uint32_t m_buffers[kBufferCount] = {};
    float m_volume = 1.0f;
    bool m_paused = false;
    bool m_stopped = false;
    bool m_endOfData = false;
};

class KyAlStream {
public:
    KyAlStream() = default;
    ~KyAlStream();
    KyAlStream(const KyAlStream&) = delete;
    KyAlStream& operator=(const KyAlStream&) = delete;

    bool open(const uint8_t* data, uint32_t size, bool loop) {
        m_loop = loop;
        return m_decoder.open(data, size);
    }
    // Our streams hold one sound each: no sub-sounds.
    int32_t getNumSubSounds() const { return 0; }
    KyAlStream* getSubSound(int32_t) { return nullptr; }
    bool getLoop() const { return m_loop; }
    KyAlChannel* getChannel() const { return m_channel.get(); }

private:
    friend class KyAlAudioSystem;
    friend class KyAlChannel;
    // Decodes the next block into the mixer buffer; false at the end.
    bool fill(uint32_t buffer);

    KySndFileDecoder m_decoder;
    bool m_loop = false;
    std::unique_ptr<KyAlChannel> m_channel;
    std::vector<int16_t> m_scratch;
};
