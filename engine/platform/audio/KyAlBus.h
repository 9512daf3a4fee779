#pragma once
// A mixer bus of the audio layer, addressed by its "bus:/..." path. A bus
// exists while a loaded bank defines it; its pause and fader apply to every
// event routed through it or through a bus below it ("bus:/game/boats" is
// below "bus:/game", and every bus is below the master bus "bus:/").
// Main thread only.
#include <cstdint>
#include <string>

class KyAlBus {
public:
    explicit KyAlBus(std::string path) : m_path(std::move(path)) {}

    const std::string& getPath() const { return m_path; }

    void setPaused(bool paused) {
        m_paused = paused;
        ++m_setPausedCalls;
    }
    bool getPaused() const { return m_paused; }
    void setFaderLevel(float level) {
        m_fader = level;
        ++m_setFaderCalls;
    }
    float getFaderLevel() const { return m_fader; }

    // How often each setter ran, for callers that must not repeat calls.
    int32_t getSetPausedCalls() const { return m_setPausedCalls; }
    int32_t getSetFaderCalls() const { return m_setFaderCalls; }

private:
    friend class KyAlAudioSystem;
    std::string m_path;
    bool m_paused = false;
    float m_fader = 1.0f;
    int32_t m_setPausedCalls = 0;
    int32_t m_setFaderCalls = 0;
    int32_t m_definedBy = 0;  // loaded banks that list the bus
};
