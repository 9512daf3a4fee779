#pragma once
// Choices from a static table of texts ended by a null entry.
#include "KyStringEnumProperty.h"

class KyStaticStringEnumProperty : public KyStringEnumProperty {
public:
    KyStaticStringEnumProperty(const char* name, std::string& member, const char* const* table)
        : KyStringEnumProperty(name, member), m_table(table) {}

    int32_t getChoiceCount() const override;
    std::string getChoice(int32_t index) const override;

private:
    const char* const* m_table;
};
