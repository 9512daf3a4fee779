#pragma once
// Opens the web page at "URL" through the community manager; an address
// that is not http(s) is logged and dropped.
// The manager hands on only http(s) addresses and never through a shell.
#include "KyUIAction.h"

#include <string>

class KyShowWebPageUIAction : public KyUIAction {
public:
    static const KyTypeRecord kTypeRecord;

    KyShowWebPageUIAction();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    KyRetVal doAction(const KyParams& params) override;

private:
    std::string m_url;
};
