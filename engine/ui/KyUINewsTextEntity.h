#pragma once
// A text of a downloaded news screen ("Text"), shown as it stands.
#include "KyUITextBaseEntity.h"

#include <string>

class KyUINewsTextEntity : public KyUITextBaseEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyUINewsTextEntity();

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    const char* getText() override { return m_text.c_str(); }

private:
    std::string m_text;
};
