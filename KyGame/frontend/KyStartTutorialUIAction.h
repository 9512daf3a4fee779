#pragma once
// Makes "Project" the level of the game configuration, then broadcasts
// "OnStartActionGame" with "TutorialEvent".
#include "KyUIAction.h"

#include <string>

class KyStartTutorialUIAction : public KyUIAction {
public:
    static const KyTypeRecord kTypeRecord;

    KyStartTutorialUIAction();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    KyRetVal doAction(const KyParams& params) override;

private:
    std::string m_project;
};
