#pragma once
// Opens the social page of "ID".
// The manager hands on only http(s) addresses and never through a shell.
#include "KyUIAction.h"

#include <string>

class KyShowGooglePlusPageUIAction : public KyUIAction {
public:
    static const KyTypeRecord kTypeRecord;

    KyShowGooglePlusPageUIAction();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    KyRetVal doAction(const KyParams& params) override;

private:
    std::string m_id;
};
