/*
 * Offers the input buttons listed in the input database as property choices, looking the list up
 * again on each call instead of caching it.
 */
#include "KyInputButtonEnumProperty.h"

#include "KyGameUtil.h"
#include "KyJsonContainer.h"

namespace {
const KyJsonContainer& inputButtonEntries() {
    const KyGameUtil* util = KyGameUtil::instance();
    return util ? util->getDatabase("InputDB")["Buttons"] : KyJsonContainer::null;
}
}  // namespace

int32_t KyInputButtonEnumProperty::getChoiceCount() const {
    const KyJsonContainer& entries = inputButtonEntries();
    return entries.getType() == KyJsonContainer::kArray ? entries.size() : 0;
}

std::string KyInputButtonEnumProperty::getChoice(int32_t index) const {
    if (index < 0 || index >= getChoiceCount()) return std::string();
    const KyJsonContainer& name = inputButtonEntries()[index]["Name"];
    // An entry without a string name yields an empty choice but keeps its index, so later choices
    // do not shift.
    return name.getType() == KyJsonContainer::kString ? name.asString() : std::string();
}
