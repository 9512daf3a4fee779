#pragma once
// The run's first mode: makes sure the expansion package is there. When the
// expansion-file service has it already the mode hands over at its first
// tick; otherwise it shows "Screens/Downloading" (whose text shows the font
// macro "DOWNLOAD_PERCENT") while the service provides it. Ready: the mode
// named by the launch option "GameMode" when given, else "TitleSequence".
// Failed: "Shutdown". It leaves the screen black for the next mode. Main
// thread only.
#include "KyExpansionFileManager.h"
#include "KyGameMode.h"
#include "KyScreenProject.h"

#include <string>

class KyExpansionFileGameMode : public KyGameMode, public KyExpansionFileManager::KyListener {
public:
    static const KyTypeRecord kTypeRecord;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    enum State { kDownloading = 0, kReady = 1, kFailed = 2 };

    ~KyExpansionFileGameMode() override;

    bool enter() override;
    void exit() override;
    std::string tick(float dt) override;
    void draw() override;

    void onReady() override { m_state = kReady; }
    void onFailed() override { m_state = kFailed; }
    void onProgress(float fraction) override;

    // The percentage text of a fraction (0..1), rounded half away from zero.
    static std::string percentText(float fraction);

    int32_t getState() const { return m_state; }
    const KyScreenProject& getScreen() const { return m_screen; }

private:
    KyScreenProject m_screen;
    int32_t m_state = kReady;
    std::string m_nextMode;
};
