/*
 * Builds the region's JSON body once, with the code escaped, and registers it on the server as the
 * 200 answer for the region path.
 */
#include "KyWebServiceRoutes.h"

#include "KyLoopbackHttpServer.h"

namespace {
// The text as a JSON string, quotes and control characters escaped.
std::string webServiceJsonString(const std::string& text) {
    std::string out = "\"";
    // Unsigned, so bytes from 0x80 up are not taken for control characters and pass unchanged.
    for (const unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20) {
            static const char digits[] = "0123456789abcdef";
            out += "\\u00";
            out += digits[c >> 4];
            out += digits[c & 15];
        } else {
            out += char(c);
        }
    }
    return out + "\"";
}
}  // namespace

void KyWebServiceRoutes::addRegion(KyLoopbackHttpServer& server, const std::string& region) {
    server.setRoute(kRegionPath, 200, "{\"Region\":" + webServiceJsonString(region) + "}");
}
