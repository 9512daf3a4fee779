/*
 * Offers asset names as choices and swaps the held asset when the name changes. Nothing is cached:
 * each query fetches the service and the full name list again, so walking n choices builds the
 * list n + 1 times.
 */
#include "KyAssetNameProperty.h"

#include "KyAssetServiceIF.h"

#include <vector>

int32_t KyAssetNameProperty::getChoiceCount() const {
    KyAssetServiceIF* service = KyAssetServiceIF::instance();
    if (!service) return 0;
    std::vector<std::string> names;
    service->getAssetNames(m_assetType, names);
    return int32_t(names.size());
}

std::string KyAssetNameProperty::getChoice(int32_t index) const {
    KyAssetServiceIF* service = KyAssetServiceIF::instance();
    if (!service || index < 0) return "";
    std::vector<std::string> names;
    service->getAssetNames(m_assetType, names);
    return size_t(index) < names.size() ? names[size_t(index)] : "";
}

// Static and tolerant of null, so derived destructors can call it even after the service has been
// removed.
void KyAssetNameProperty::releaseAsset(KyAsset* held) {
    KyAssetServiceIF* service = KyAssetServiceIF::instance();
    if (held && service) service->releaseAsset(held);
}

// The reference in `held` is given up even when no new asset follows, so the caller must not use
// that pointer again.
KyAsset* KyAssetNameProperty::replaceAsset(KyAsset* held) const {
    releaseAsset(held);
    KyAssetServiceIF* service = KyAssetServiceIF::instance();
    if (!service || !service->doesAssetExist(m_assetType, m_member->c_str())) return nullptr;
    return service->createAsset(m_assetType, m_member->c_str(), 0);
}
