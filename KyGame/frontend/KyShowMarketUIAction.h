#pragma once
// Opens the store page of the game's maker (the community manager's
// market page; the package and publisher name it on platforms that need them).
// The manager hands on only http(s) addresses and never through a shell.
#include "KyUIAction.h"

#include <string>

class KyShowMarketUIAction : public KyUIAction {
public:
    static const KyTypeRecord kTypeRecord;

    KyShowMarketUIAction();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    KyRetVal doAction(const KyParams& params) override;

private:
    std::string m_package;
    std::string m_publisher;
};
