#include "KyCommunityManager.h"

std::string KyCommunityManager::buildAddress(const std::string& pageTemplate, const std::string& account) {
    std::string out = pageTemplate;
    const size_t at = out.find("%s");
    if (at != std::string::npos) out.replace(at, 2, account);
    return out;
}

void KyCommunityManager::openPage(const std::string& pageTemplate, const std::string& account) {
    if (pageTemplate.empty()) return;
    const std::string address = buildAddress(pageTemplate, account);
    if (address.size() <= kMaxAddress) showWebPage(address);
}
