#pragma once
// The development recorders: one recorder per boat, a frame every tick and
// no time limit, each written on stop to the first free file
// "<name>_NNNN.bin" (from 0001) in the file system's root folder. The
// events "OnStartRecording" (string: name prefix) and "OnStopRecording"
// start one recorder per local human boat ("<prefix>HumanBoat01", ...) and
// per AI boat ("<prefix>AiBoat01", ...) and stop the oldest. A file that
// cannot be written is logged. Main thread only.
#include "KyEventMap.h"
#include "KyHook.h"

#include <memory>
#include <string>
#include <vector>

class KyBoatEntity;
class KyGhostRecorder;

class KyGhostRecorderList {
public:
    struct Hooks {
        // The boats in play: local humans and AI, in registration order.
        KyHook<void(std::vector<KyBoatEntity*>& humans, std::vector<KyBoatEntity*>& ais)> getBoats{
            "KyGhostRecorderList.getBoats"};
    };
    static Hooks& hooks();

    // Listens for the two recording events.
    KyGhostRecorderList();
    ~KyGhostRecorderList();
    KyGhostRecorderList(const KyGhostRecorderList&) = delete;
    KyGhostRecorderList& operator=(const KyGhostRecorderList&) = delete;

    void startRecording(KyBoatEntity* boat, const std::string& name);
    // Nothing while any recorder runs.
    void startRecordingAll(const std::string& prefix);
    // Stops and writes the boat's first recorder; the file's name, empty
    // when there was none or it could not be written.
    std::string stopRecording(KyBoatEntity* boat);
    // A boat leaving play: its recording is stopped and written.
    void removeBoat(KyBoatEntity* boat) { stopRecording(boat); }

    int32_t getCount() const { return int32_t(m_recorders.size()); }
    const std::string& getName(int32_t i) const { return m_recorders[size_t(i)].name; }
    KyGhostRecorder& getRecorder(int32_t i) const { return *m_recorders[size_t(i)].recorder; }

private:
    struct Entry {
        std::string name;
        std::unique_ptr<KyGhostRecorder> recorder;
    };
    std::vector<Entry> m_recorders;
    KyEventMap m_events;
};
