#pragma once
// Opens the page where the game is rated (the community manager's).
// The manager hands on only http(s) addresses and never through a shell.
#include "KyUIAction.h"

#include <string>

class KyRateGameUIAction : public KyUIAction {
public:
    static const KyTypeRecord kTypeRecord;

    KyRateGameUIAction();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    KyRetVal doAction(const KyParams& params) override;

private:
    std::string m_package;
};
