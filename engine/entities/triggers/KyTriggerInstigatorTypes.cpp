/*
 * Holds the type names in one function-local list whose order defines the masks, so adding them in
 * a different order changes what each mask means.
 */
#include "KyTriggerInstigatorTypes.h"

namespace {
std::vector<std::string>& names() {
    static std::vector<std::string> list;
    return list;
}
}  // namespace

void KyTriggerInstigatorTypes::add(const char* name) { names().push_back(name ? name : ""); }

void KyTriggerInstigatorTypes::clear() { names().clear(); }

const std::vector<std::string>& KyTriggerInstigatorTypes::getNames() { return names(); }

uint32_t KyTriggerInstigatorTypes::getMask(const char* name) {
    if (!name) return 0;
    const std::vector<std::string>& list = names();
    // The first of equal names wins. Position 33 gives 1u << 1, the same mask as position 1.
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == name) return 1u << (i % 32);
    return 0;
}
