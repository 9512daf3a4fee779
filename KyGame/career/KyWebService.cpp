/*
 * Holds one shared set of web service settings and uses it for two separate jobs: turning user ids
 * into enciphered text and back, and posting JSON bodies. Settings come in through loadSettings,
 * which hands a complete set to configure; both start from clear, so a refused value leaves
 * neither address nor key behind. The ciphers depend on the key flag and post on the address, so
 * ids can be enciphered while sending is off. The request object passes from the HTTP client
 * through post to the caller, or straight back to the client in postAndForget.
 */
#include "KyWebService.h"

#include "KyAes.h"
#include "KyBase64.h"
#include "KyCurlHttpClient.h"
#include "KyHttpClient.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyJsonWriter.h"
#include "KyLog.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace {
bool webServiceLoopbackHost(const std::string& host) {
    return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

// Gives 0 to 15 for a digit of either case, and -1 otherwise so that parseHex can tell a bad
// character from a real zero.
int webServiceHexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

// The one service is built on the first call and starts without address or key until loadSettings
// or configure succeeds.
KyWebService& KyWebService::current() {
    static KyWebService service;
    return service;
}

std::string KyWebService::defaultSettingsPath() {
    if (const char* path = std::getenv("KY_WEBSERVICE_SETTINGS")) return path;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
        return std::string(config) + "/ostrel/WebService.json";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.config/ostrel/WebService.json";
    return std::string();
}

// The length must match exactly: for two bytes "0aF3" gives 0x0a, 0xf3, while "0aF" is refused
// before anything is written. A bad digit further on returns false with the earlier bytes already
// in `out`, so callers must ignore the buffer on failure.
bool KyWebService::parseHex(const std::string& text, uint8_t* out, uint32_t size) {
    if (text.size() != size_t(size) * 2) return false;
    for (uint32_t i = 0; i < size; ++i) {
        const int hi = webServiceHexDigit(text[2 * i]), lo = webServiceHexDigit(text[2 * i + 1]);
        if (hi < 0 || lo < 0) return false;
        out[i] = uint8_t(hi << 4 | lo);
    }
    return true;
}

bool KyWebService::loadSettings(const std::string& path) {
    clear();
    if (path.empty()) return true;
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened counts as having no settings, which is a success; false is kept
    // for content that was read and refused.
    if (!in) return true;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    KyJsonContainer doc;
    KyJsonReader reader;
    if (!reader.loadFromString(doc, text) || doc.getType() != KyJsonContainer::kObject) {
        kyLog("KyWebService: %s does not read as a JSON object; nothing is sent\n", path.c_str());
        return false;
    }
    // Parsed into locals because configure clears the members before it copies from these
    // pointers.
    uint8_t key[kKeySize], iv[kKeySize];
    if (!parseHex(doc["Key"].asString(), key, kKeySize) || !parseHex(doc["IV"].asString(), iv, kKeySize)) {
        kyLog("KyWebService: %s needs \"Key\" and \"IV\" of 32 hexadecimal digits each; nothing is sent\n",
              path.c_str());
        return false;
    }
    const std::string address = doc["Address"].asString();
    if (address.empty()) {
        // A cipher without an address: ids encipher, nothing is sent.
        std::memcpy(m_key, key, kKeySize);
        std::memcpy(m_iv, iv, kKeySize);
        m_hasKey = true;
        return true;
    }
    return configure(address, key, iv);
}

// The arguments must not refer to this object's own members, since clear wipes those before they
// are read.
bool KyWebService::configure(const std::string& address, const uint8_t* key, const uint8_t* iv) {
    clear();
    if (!key || !iv) return false;
    std::string base = address;
    while (!base.empty() && base.back() == '/') base.pop_back();
    KyCurlHttpClient::Target target;
    if (!KyCurlHttpClient::splitUrl(base + "/", target) || target.object != "/") {
        kyLog("KyWebService: the address does not parse as scheme://host[:port]; nothing is sent\n");
        return false;
    }
    // The scheme is compared case-sensitively, so it must be written in lower case.
    const bool https = base.rfind("https://", 0) == 0;
    const bool loopbackHttp = base.rfind("http://", 0) == 0 && webServiceLoopbackHost(target.host);
    if (!https && !loopbackHttp) {
        kyLog("KyWebService: %s is neither https nor a loopback host; nothing is sent\n", target.host.c_str());
        return false;
    }
    m_address = base;
    std::memcpy(m_key, key, kKeySize);
    std::memcpy(m_iv, iv, kKeySize);
    m_hasKey = true;
    kyLog("KyWebService: requests go to %s\n", target.host.c_str());
    return true;
}

void KyWebService::clear() {
    m_address.clear();
    std::memset(m_key, 0, sizeof m_key);
    std::memset(m_iv, 0, sizeof m_iv);
    m_hasKey = false;
}

bool KyWebService::encipherAuthId(const std::string& id, std::string& out) const {
    out.clear();
    // The limit of 1 MiB keeps the size well inside the 32-bit casts below.
    if (!m_hasKey || id.size() > size_t(1) << 20) return false;
    // An id of 20 bytes takes a 32-byte buffer whose last 12 bytes stay zero. An empty id skips
    // both the copy and the cipher and succeeds with the encoding of no bytes.
    std::vector<uint8_t> buffer(KyAes::roundUp(uint32_t(id.size())), 0);
    if (!id.empty()) std::memcpy(buffer.data(), id.data(), id.size());
    if (!buffer.empty() && !KyAes::encryptCbc(buffer.data(), buffer.data(), uint32_t(buffer.size()), m_key, m_iv))
        return false;
    KyBase64::encode(buffer.data(), int32_t(buffer.size()), out);
    return true;
}

bool KyWebService::decipherAuthId(const std::string& text, std::string& out) const {
    out.clear();
    if (!m_hasKey || text.size() > size_t(INT32_MAX)) return false;
    const int32_t size = KyBase64::decodedSize(text.data(), int32_t(text.size()));
    // The size is checked before the fixed buffer is filled. Both conditions together make 240
    // bytes the longest accepted, as 256 is over the limit.
    if (size <= 0 || size > kMaxDecodedId || size % int32_t(KyAes::kBlockSize) != 0) return false;
    uint8_t buffer[kMaxDecodedId + 1];
    if (!KyBase64::decodeInto(text.data(), int32_t(text.size()), buffer, size)) return false;
    if (!KyAes::decryptCbc(buffer, buffer, uint32_t(size), m_key, m_iv)) return false;
    // Removes the zero padding: "abc" and 13 zeros give length 3, while a block with no zero byte
    // keeps all 16. An id that itself contains a zero byte comes back cut there.
    const void* zero = std::memchr(buffer, 0, size_t(size));
    const size_t length = zero ? size_t(static_cast<const uint8_t*>(zero) - buffer) : size_t(size);
    out.assign(reinterpret_cast<const char*>(buffer), length);
    return true;
}

KyHttpRequest* KyWebService::post(const char* path, const KyJsonContainer& body) const {
    KyHttpClient* http = KyHttpClient::instance();
    if (m_address.empty() || !http || !path) return nullptr;
    KyJsonWriter writer;
    writer.configCompact(true);
    std::string text;
    writer.saveToString(body, text);
    KyHttpRequest* request = http->createRequest();
    if (!request) return nullptr;
    http->setHeader(request, "Content-Type", "application/json");
    http->setHeaderInt(request, "Content-Length", int32_t(text.size()));
    // Address and path are simply joined and the address has no trailing slash, so `path` must
    // begin with "/".
    http->sendPost(request, (m_address + path).c_str(), text);
    return request;
}

bool KyWebService::postAndForget(const char* path, const KyJsonContainer& body) const {
    KyHttpRequest* request = post(path, body);
    if (!request) return false;
    // The client needs no null test here, because post returns a request only when there is one.
    // True means the request was handed to the client, not that the server accepted it.
    KyHttpClient::instance()->releaseRequest(request);
    return true;
}
