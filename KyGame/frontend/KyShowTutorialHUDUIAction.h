#pragma once
// Queues "ShowTutorialHUD" with "Project" for the event manager's next
// delayed-event tick (0 s of real time), where the tutorial game shows
// that HUD. After load, and whenever "OnTutorialLoad" is broadcast, it
// broadcasts "LoadTutorialHUD" with the project at once so that the HUD is
// loaded before it is shown.
#include "KyUIAction.h"

#include <string>

class KyShowTutorialHUDUIAction : public KyUIAction {
public:
    static const KyTypeRecord kTypeRecord;

    KyShowTutorialHUDUIAction();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    KyRetVal doAction(const KyParams& params) override;
    void onPostLoad() override;

    void setProject(const std::string& project) { m_project = project; }

private:
    void broadcastLoad() const;

    std::string m_project;
};
