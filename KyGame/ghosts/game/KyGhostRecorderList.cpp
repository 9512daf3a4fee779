/*
 * Keeps a list of running ghost recorders and turns each into a file when it stops. Starting
 * appends entries, in bulk for the boats the hook reports. The stop event, boat removal and the
 * destructor all go through stopRecording, which finds its entry by boat pointer, saves the blob,
 * picks a file name, writes and erases the entry.
 */
#include "KyGhostRecorderList.h"

#include "KyFile.h"
#include "KyGhostRecorder.h"
#include "KyLog.h"
#include "KyParams.h"

#include <cfloat>
#include <cstdio>

KyGhostRecorderList::Hooks& KyGhostRecorderList::hooks() {
    static Hooks h;
    return h;
}

KyGhostRecorderList::KyGhostRecorderList() {
    m_events.registerHandler("OnStartRecording", [this](const KyParams& params) {
        KyParams::KyAccessor a(params);
        startRecordingAll(a.getString());
    });
    m_events.registerHandler("OnStopRecording", [this](const KyParams&) {
        // Entries are appended, so the front is the oldest. One event stops one recorder, so three
        // boats need three events.
        if (!m_recorders.empty()) stopRecording(m_recorders.front().recorder->getBoat());
    });
}

// Recordings still running are written here. The loop ends because each call erases an entry, even
// when writing fails.
KyGhostRecorderList::~KyGhostRecorderList() {
    while (!m_recorders.empty()) stopRecording(m_recorders.front().recorder->getBoat());
}

void KyGhostRecorderList::startRecording(KyBoatEntity* boat, const std::string& name) {
    Entry e{name, std::make_unique<KyGhostRecorder>(boat)};
    e.recorder->start(FLT_MAX, 0.0f);
    m_recorders.push_back(std::move(e));
}

void KyGhostRecorderList::startRecordingAll(const std::string& prefix) {
    if (!m_recorders.empty()) return;
    std::vector<KyBoatEntity*> humans, ais;
    hooks().getBoats(humans, ais);
    char name[256];
    for (size_t i = 0; i < humans.size(); ++i) {
        std::snprintf(name, sizeof name, "%sHumanBoat%02d", prefix.c_str(), int(i + 1));
        startRecording(humans[i], name);
    }
    for (size_t i = 0; i < ais.size(); ++i) {
        std::snprintf(name, sizeof name, "%sAiBoat%02d", prefix.c_str(), int(i + 1));
        startRecording(ais[i], name);
    }
}

std::string KyGhostRecorderList::stopRecording(KyBoatEntity* boat) {
    for (auto it = m_recorders.begin(); it != m_recorders.end(); ++it) {
        if (it->recorder->getBoat() != boat) continue;
        it->recorder->stop();
        KyArray<uint8_t> blob;
        it->recorder->saveBlob(blob);
        std::string written;
        KyFile* file = KyFile::instance();
        char name[300];
        if (!file) {
            kyLog("KyGhostRecorderList: no file system for the recording %s\n", it->name.c_str());
        } else {
            // With "X_0001.bin" and "X_0002.bin" present, "X_0003.bin" is taken. If all 9999 names
            // exist, written stays empty and no file is opened.
            for (int n = 1; n <= 9999; ++n) {
                std::snprintf(name, sizeof name, "%s_%04d.bin", it->name.c_str(), n);
                if (file->exists(file->getRootPath() + name)) continue;
                written = name;
                break;
            }
            KyFileHandle* handle = written.empty() ? nullptr : file->open(file->getRootPath() + written, KyFile::kModeWrite);
            const bool ok = handle && file->write(handle, blob.data(), blob.size()) == blob.size();
            // Evaluated even after a short write, so an opened handle is closed either way.
            const bool closed = handle && file->close(handle);
            if (!ok || !closed) {
                kyLog("KyGhostRecorderList: the recording %s cannot be written to %s\n", it->name.c_str(),
                      written.empty() ? "a free file name" : written.c_str());
                written.clear();
            }
        }
        m_recorders.erase(it);
        return written;
    }
    return std::string();
}
