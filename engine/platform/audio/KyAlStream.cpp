/*
 * Moves decoded sound into mixer buffers and takes a finished voice apart again, with stop shared
 * by callers and the stream's destructor.
 */
#include "KyAlStream.h"

#include "KyAlAudioSystem.h"

#include <AL/al.h>

bool KyAlChannel::isPlaying() const { return !m_stopped && m_source != 0; }

void KyAlChannel::stop() {
    if (m_stopped) return;
    m_stopped = true;
    if (m_source) {
        // The source is stopped and emptied before the buffers go, since OpenAL refuses to delete
        // a buffer still attached to one.
        alSourceStop(m_source);
        alSourcei(m_source, AL_BUFFER, 0);
        m_system->releaseSource(m_source);
    }
    alDeleteBuffers(kBufferCount, m_buffers);
    for (uint32_t& b : m_buffers) b = 0;
}

KyAlStream::~KyAlStream() {
    if (m_channel) m_channel->stop();
}

bool KyAlStream::fill(uint32_t buffer) {
    m_scratch.clear();
    int64_t frames = m_decoder.read(m_scratch, KyAlChannel::kBufferFrames);
    // A looping stream rewinds once only, so a file without frames ends.
    if (frames == 0 && m_loop && m_decoder.rewind()) frames = m_decoder.read(m_scratch, KyAlChannel::kBufferFrames);
    if (frames <= 0) return false;
    const ALenum format = m_decoder.getChannels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    alBufferData(buffer, format, m_scratch.data(), ALsizei(m_scratch.size() * sizeof(int16_t)),
                 m_decoder.getSampleRate());
    return true;
}
