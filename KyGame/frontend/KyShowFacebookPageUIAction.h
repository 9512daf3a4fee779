#pragma once
// Opens the social network's page of "User Name" (the page is addressed
// by the user name; "ID" is kept for platforms that address it by id).
// The manager hands on only http(s) addresses and never through a shell.
#include "KyUIAction.h"

#include <string>

class KyShowFacebookPageUIAction : public KyUIAction {
public:
    static const KyTypeRecord kTypeRecord;

    KyShowFacebookPageUIAction();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    KyRetVal doAction(const KyParams& params) override;

private:
    std::string m_id;
    std::string m_user;
};
