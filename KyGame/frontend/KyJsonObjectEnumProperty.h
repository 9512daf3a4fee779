#pragma once
// A text chosen from the member names of one JSON object, in the object's
// member order. The object is not copied: it must outlive the property.
#include "KyStringEnumProperty.h"

class KyJsonContainer;

class KyJsonObjectEnumProperty : public KyStringEnumProperty {
public:
    KyJsonObjectEnumProperty(const char* name, std::string& member, const KyJsonContainer& object)
        : KyStringEnumProperty(name, member), m_object(&object) {}

    int32_t getChoiceCount() const override;
    std::string getChoice(int32_t index) const override;

private:
    const KyJsonContainer* m_object;
};
