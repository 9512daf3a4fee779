#pragma once
// The maker's web service as the game reaches it: one base address, and the
// 16-byte key and initialisation vector that encipher user ids, all three
// settings read at start-up from a file outside the content and the
// repository (defaultSettingsPath). Every request has one form: a POST of a
// compact JSON object to the base address + a path, with "Content-Type:
// application/json" and "Content-Length" set, the client's time-out, no
// retry.
//
// Without an address (no settings, or settings refused) nothing is sent: post
// answers null and callers fail their query or transfer at once. An address
// must be "https://"; plain "http://" is taken only for a loopback host (a
// local test service). The key, the vector and enciphered ids are never
// logged. Main thread only.
#include <cstdint>
#include <string>

class KyHttpRequest;
class KyJsonContainer;

class KyWebService {
public:
    static constexpr uint32_t kKeySize = 16;
    // A received id deciphers into at most this many bytes.
    static constexpr int32_t kMaxDecodedId = 255;

    static KyWebService& current();

    // The settings file: $KY_WEBSERVICE_SETTINGS when set, else
    // $XDG_CONFIG_HOME/ostrel/WebService.json, else
    // $HOME/.config/ostrel/WebService.json. Empty when none can be named.
    static std::string defaultSettingsPath();
    // Reads {"Address": "https://host[:port]", "Key": 32 hex digits,
    // "IV": 32 hex digits}. A missing file leaves the service without an
    // address (true); a file that is unreadable or holds a refused value
    // leaves it the same and answers false with the reason logged.
    bool loadSettings(const std::string& path);
    // False (and no address) for an address that does not parse, is not
    // https and not loopback http, or a missing key or vector.
    bool configure(const std::string& address, const uint8_t* key, const uint8_t* iv);
    void clear();

    bool hasAddress() const { return !m_address.empty(); }
    const std::string& getAddress() const { return m_address; }

    // The id's bytes zero-padded to whole 16-byte blocks, AES-128-CBC with
    // the key and vector (fresh for every call), Base64. False without a key.
    bool encipherAuthId(const std::string& id, std::string& out) const;
    // Base64, then a decoded length that is a positive multiple of 16 and at
    // most kMaxDecodedId, deciphered; the id ends at the first zero byte or
    // at the decoded end. False for anything else.
    bool decipherAuthId(const std::string& text, std::string& out) const;

    // Sends the body to address + path in the request form. The caller owns
    // the returned request (release it through the HTTP client); null when
    // there is no address or no HTTP client.
    KyHttpRequest* post(const char* path, const KyJsonContainer& body) const;
    // The same, the request released at once: the answer is never read.
    // False when nothing was sent.
    bool postAndForget(const char* path, const KyJsonContainer& body) const;

    // Parses "00" .. "ff" pairs into exactly `size` bytes.
    static bool parseHex(const std::string& text, uint8_t* out, uint32_t size);

private:
    std::string m_address;  // without a trailing "/"
    uint8_t m_key[kKeySize] = {};
    uint8_t m_iv[kKeySize] = {};
    bool m_hasKey = false;
};
