#pragma once
// Decodes an encoded sound file (WAV, FLAC, Ogg Vorbis, whatever libsndfile
// reads) held in memory. The bytes are read in place: they must outlive the
// decoder. Frames come out as interleaved 16-bit samples.
#include <cstdint>
#include <vector>

struct sf_private_tag;

class KySndFileDecoder {
public:
    KySndFileDecoder() = default;
    KySndFileDecoder(const KySndFileDecoder&) = delete;
    KySndFileDecoder& operator=(const KySndFileDecoder&) = delete;
    ~KySndFileDecoder() { close(); }

    // False (and closed) when the bytes are no sound file libsndfile knows,
    // or hold no channels, more than two, or an unusable rate.
    bool open(const uint8_t* data, uint32_t size);
    void close();
    bool isOpen() const { return m_file != nullptr; }

    int32_t getChannels() const { return m_channels; }
    int32_t getSampleRate() const { return m_sampleRate; }
    int64_t getFrameCount() const { return m_frames; }

    // Appends up to maxFrames frames; answers the frames read (0 at the end).
    int64_t read(std::vector<int16_t>& out, int64_t maxFrames);
    bool rewind();

    // The whole file; false when it cannot be decoded or exceeds maxFrames.
    static bool decodeAll(const uint8_t* data, uint32_t size, int64_t maxFrames, std::vector<int16_t>& out,
                          int32_t& channels, int32_t& sampleRate);

    // Virtual-file state; public for the C callbacks only.
    struct Source {
        const uint8_t* data = nullptr;
        int64_t size = 0;
        int64_t position = 0;
    };

private:
    sf_private_tag* m_file = nullptr;
    Source m_source;
    int32_t m_channels = 0;
    int32_t m_sampleRate = 0;
    int64_t m_frames = 0;
};
