/*
 * Finds the owning singleton afresh on each call and hands out a reference into its document, or
 * the shared null document when the singleton is absent, so callers can chain key lookups straight
 * onto the result without testing for a missing service.
 */
#include "KyGameData.h"

#include "KyGameUtil.h"
#include "KyStorageManager.h"

namespace KyGameData {
const KyJsonContainer& sheet(const char* name) {
    const KyGameUtil* util = KyGameUtil::instance();
    return util ? util->getSheet(name) : KyJsonContainer::null;
}

const KyJsonContainer& database(const char* name) {
    const KyGameUtil* util = KyGameUtil::instance();
    return util ? util->getDatabase(name) : KyJsonContainer::null;
}

const KyJsonContainer& userData() {
    KyStorageManager* storage = KyStorageManager::instance();
    return storage ? static_cast<const KyJsonContainer&>(storage->getUserData()) : KyJsonContainer::null;
}

bool isNumber(const KyJsonContainer& v) {
    const uint32_t t = v.getType();
    return t == KyJsonContainer::kInt || t == KyJsonContainer::kFloat || t == KyJsonContainer::kInt64;
}
}  // namespace KyGameData
