/*
 * Lets libsndfile read a sound file from memory by way of callbacks over a Source, which holds the
 * bytes, their size and a read position. open must succeed before read or rewind do anything;
 * decodeAll wraps the whole sequence with a temporary decoder.
 */
#include "KySndFileDecoder.h"

#include <sndfile.h>

#include <algorithm>

namespace {
using Source = KySndFileDecoder::Source;

sf_count_t vioLength(void* user) { return static_cast<Source*>(user)->size; }

sf_count_t vioSeek(sf_count_t offset, int whence, void* user) {
    Source* s = static_cast<Source*>(user);
    sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? s->position : s->size;
    sf_count_t to = base + offset;
    // Seeking exactly to the end is allowed: with 100 bytes, 100 is accepted and 101 fails,
    // leaving the position alone.
    if (to < 0 || to > s->size) return -1;
    s->position = to;
    return to;
}

sf_count_t vioRead(void* dest, sf_count_t count, void* user) {
    Source* s = static_cast<Source*>(user);
    // A read past the end is cut to the bytes left, possibly 0.
    sf_count_t n = std::max<sf_count_t>(0, std::min(count, s->size - s->position));
    std::copy_n(s->data + s->position, n, static_cast<uint8_t*>(dest));
    s->position += n;
    return n;
}

sf_count_t vioWrite(const void*, sf_count_t, void*) { return 0; }

sf_count_t vioTell(void* user) { return static_cast<Source*>(user)->position; }
}  // namespace

bool KySndFileDecoder::open(const uint8_t* data, uint32_t size) {
    close();
    if (!data || size == 0) return false;
    m_source = Source{data, int64_t(size), 0};
    static SF_VIRTUAL_IO io = {vioLength, vioSeek, vioRead, vioWrite, vioTell};
    SF_INFO info{};
    // libsndfile keeps the address of m_source for its callbacks, so the decoder must stay where
    // it is while open.
    m_file = sf_open_virtual(&io, SFM_READ, &info, &m_source);
    if (!m_file) return false;
    if (info.channels < 1 || info.channels > 2 || info.samplerate < 1000 || info.samplerate > 192000 ||
        info.frames < 0) {
        close();
        return false;
    }
    m_channels = info.channels;
    m_sampleRate = info.samplerate;
    m_frames = info.frames;
    return true;
}

void KySndFileDecoder::close() {
    if (m_file) sf_close(m_file);
    m_file = nullptr;
    m_channels = m_sampleRate = 0;
    m_frames = 0;
}

int64_t KySndFileDecoder::read(std::vector<int16_t>& out, int64_t maxFrames) {
    if (!m_file || maxFrames <= 0) return 0;
    size_t at = out.size();
    // Room is made for the full request, then trimmed to what arrived, so earlier contents of out
    // are kept.
    out.resize(at + size_t(maxFrames * m_channels));
    sf_count_t got = sf_readf_short(m_file, out.data() + at, maxFrames);
    if (got < 0) got = 0;
    out.resize(at + size_t(got * m_channels));
    return got;
}

bool KySndFileDecoder::rewind() { return m_file && sf_seek(m_file, 0, SEEK_SET) == 0; }

bool KySndFileDecoder::decodeAll(const uint8_t* data, uint32_t size, int64_t maxFrames, std::vector<int16_t>& out,
                                 int32_t& channels, int32_t& sampleRate) {
    KySndFileDecoder decoder;
    if (!decoder.open(data, size) || decoder.getFrameCount() > maxFrames) return false;
    out.clear();
    while (decoder.read(out, 16384) > 0) {
        // Counts what was really decoded, in case the file holds more than its header says. The
        // overshoot is at most one block of 16384 frames.
        if (int64_t(out.size()) > maxFrames * decoder.getChannels()) return false;
    }
    channels = decoder.getChannels();
    sampleRate = decoder.getSampleRate();
    return !out.empty();
}
