#pragma once
// Opens the short-message network's page of "User Name".
// The manager hands on only http(s) addresses and never through a shell.
#include "KyUIAction.h"

#include <string>

class KyShowTwitterPageUIAction : public KyUIAction {
public:
    static const KyTypeRecord kTypeRecord;

    KyShowTwitterPageUIAction();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    KyRetVal doAction(const KyParams& params) override;

private:
    std::string m_user;
};
