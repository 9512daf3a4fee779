#pragma once
// A text chosen from the member names of one object inside a baked block,
// offered in ascending byte order (as strcmp orders them). The list is
// rebuilt on every query: the block is the asset system's and nothing of it
// is cached. The block must outlive the property.
#include "KyFastContainer.h"
#include "KyStringEnumProperty.h"

class KySortedFastObjectEnumProperty : public KyStringEnumProperty {
public:
    KySortedFastObjectEnumProperty(const char* name, std::string& member, const KyFastContainer& object)
        : KyStringEnumProperty(name, member), m_object(object) {}

    // The object's member count; 0 when the value is not an object.
    int32_t getChoiceCount() const override;
    // The index-th name in sorted order; "" outside [0, count).
    std::string getChoice(int32_t index) const override;

private:
    KyFastContainer m_object;
};
