#pragma once
// Records one boat's run into a ghost blob: the header when it starts, a
// frame at a fixed interval (0: every tick) until a maximum time, and the
// events its driver reports through the boat's recorder link. The tick runs
// in "Final". stop() leaves the bytes in place so the blob can be saved
// afterwards. Main thread only.
#include "KyArray.h"
#include "KyBinaryDataWriter.h"
#include "KyBoatRecorderLink.h"
#include "KyGhostFrame.h"
#include "KyGhostHeader.h"

#include <cstdint>

class KyBoatEntity;

class KyGhostRecorder final : public KyBoatRecorderLink {
public:
    explicit KyGhostRecorder(KyBoatEntity* boat);
    ~KyGhostRecorder() override;
    KyGhostRecorder(const KyGhostRecorder&) = delete;
    KyGhostRecorder& operator=(const KyGhostRecorder&) = delete;

    void start(float maxTime, float interval);
    void tick(float dt);
    void recordFrame();
    // Appends an event head; the caller appends the payload through
    // getEventWriter().
    void recordEvent(uint8_t code);
    void stop();
    // Appends the whole blob (current layout).
    void saveBlob(KyArray<uint8_t>& out) const;

    // The frame of the boat as it is now, stamped with the elapsed time.
    KyGhostFrame sampleFrame() const;
    KyGhostHeader sampleHeader() const;

    // KyBoatRecorderLink
    void recordRagdollStart(const float linear[4], const float angular[4]) override;
    void recordRagdollEnd() override { recordEvent(kRagdollEnd); }
    void recordStuntStart(uint32_t stuntHash) override;
    void recordStuntChain(uint32_t stuntHash) override;
    void recordStuntEnd() override { recordEvent(kStuntEnd); }

    KyBinaryDataWriter& getEventWriter() { return m_eventWriter; }
    KyBoatEntity* getBoat() const { return m_boat; }
    float getElapsedTime() const { return m_elapsed; }
    float getTimeSinceLastFrame() const { return m_sinceFrame; }
    uint32_t getFrameCount() const { return m_frameCount; }
    bool isRecording() const { return m_recording; }

private:
    KyBoatEntity* m_boat;
    KyArray<uint8_t> m_headerBytes, m_frameBytes, m_eventBytes;
    KyBinaryDataWriter m_headerWriter, m_frameWriter, m_eventWriter;
    float m_maxTime;
    float m_interval = 0.0f;
    float m_elapsed = 0.0f;
    float m_sinceFrame = 0.0f;
    uint32_t m_frameCount = 0;
    bool m_recording = false;
};
