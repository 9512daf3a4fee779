/*
 * Turns a page template and an account name into an address and passes it to showWebPage only if
 * it has a web scheme, a host and no blanks or control characters.
 */
#include "KyCommunityManager.h"

#include "KyLog.h"

#include <strings.h>

#include <cstring>

bool KyCommunityManager::isWebAddress(const std::string& address) {
    if (address.size() > kMaxAddress) return false;
    size_t host = 0;
    for (const char* scheme : {"http://", "https://"}) {
        const size_t n = std::strlen(scheme);
        if (address.size() > n && strncasecmp(address.c_str(), scheme, n) == 0) host = n;
    }
    if (host == 0 || address[host] == '/') return false;
    for (unsigned char c : address)
        if (c <= ' ' || c == 0x7f) return false;
    return true;
}

std::string KyCommunityManager::buildAddress(const std::string& pageTemplate, const std::string& account) {
    std::string out = pageTemplate;
    const size_t at = out.find("%s");
    if (at != std::string::npos) out.replace(at, 2, account);
    return out;
}

void KyCommunityManager::openPage(const std::string& pageTemplate, const std::string& account) {
    if (pageTemplate.empty()) return;
    const std::string address = buildAddress(pageTemplate, account);
    if (!isWebAddress(address)) {
        kyLog("community: not a web address, not opened: %.80s\n", address.c_str());
        return;
    }
    showWebPage(address);
}
