#pragma once
// Choices from a static table of {name, value} ended by an entry whose name
// is null.
#include "KyIntEnumProperty.h"

class KyStaticIntEnumProperty : public KyIntEnumProperty {
public:
    struct Entry {
        const char* name;
        int32_t value;
    };

    KyStaticIntEnumProperty(const char* name, int& member, const Entry* table)
        : KyIntEnumProperty(name, member), m_table(table) {}

    int32_t getChoiceCount() const override {
        int32_t n = 0;
        while (m_table && m_table[n].name) ++n;
        return n;
    }
    const char* getChoiceName(int32_t index) const override { return m_table[index].name; }
    int32_t getChoiceValue(int32_t index) const override { return m_table[index].value; }

private:
    const Entry* m_table;
};
