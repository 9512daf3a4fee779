/*
 * Handles the two identity strings shared by timeline children. Loading checks each member's type
 * before reading it as text, and saving writes both members unconditionally, even when they are
 * empty.
 */
#include "KyTimelineChildren.h"

void KyTimelineChildren::loadGuidAndName(const KyFastContainer& data, std::string& guid, std::string& name) {
    const KyFastContainer guidData = data["Guid"];
    if (guidData.getType() == KyJsonContainer::kString) guid = guidData.asCString();
    const KyFastContainer nameData = data["Name"];
    if (nameData.getType() == KyJsonContainer::kString) name = nameData.asCString();
}

void KyTimelineChildren::saveGuidAndName(KyJsonContainer& json, const std::string& guid, const std::string& name) {
    json["Guid"].putValue(guid);
    json["Name"].putValue(name);
}
