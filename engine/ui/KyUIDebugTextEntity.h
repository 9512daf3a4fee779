#pragma once
// A UI text shown as it stands ("Text"), not localised.
#include "KyUITextBaseEntity.h"

#include <string>

class KyUIDebugTextEntity : public KyUITextBaseEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyUIDebugTextEntity();

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    const char* getText() override { return m_text.c_str(); }

private:
    std::string m_text;
};
