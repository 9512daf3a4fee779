/*
 * Offers the input axes listed in the input database as property choices, looking the list up
 * again on each call instead of caching it.
 */
#include "KyInputAxisEnumProperty.h"

#include "KyGameUtil.h"
#include "KyJsonContainer.h"

namespace {
const KyJsonContainer& inputAxisEntries() {
    const KyGameUtil* util = KyGameUtil::instance();
    return util ? util->getDatabase("InputDB")["Axiss"] : KyJsonContainer::null;
}
}  // namespace

int32_t KyInputAxisEnumProperty::getChoiceCount() const {
    const KyJsonContainer& entries = inputAxisEntries();
    return entries.getType() == KyJsonContainer::kArray ? entries.size() : 0;
}

std::string KyInputAxisEnumProperty::getChoice(int32_t index) const {
    // Without an array the count is 0, so every index is refused here before any entry is read.
    if (index < 0 || index >= getChoiceCount()) return std::string();
    const KyJsonContainer& name = inputAxisEntries()[index]["Name"];
    return name.getType() == KyJsonContainer::kString ? name.asString() : std::string();
}
