/*
 * Answers one client message at a time: handle checks the first byte, takes a path by the second
 * and returns an Outcome telling the caller what to send or do, since nothing is sent from here.
 * Init and key exchange are answered at once; a request is first brought to a plain body, offered
 * to the roles, and only then matched against the built-in codes. The Client passed in carries
 * state between messages: a key exchange has to fill payloadKey before an encrypted request can be
 * read, and the reply to such a request is encrypted with the same key as the last step.
 */
#include "KyNetServerOperations.h"

#include <openssl/crypto.h>

#include "KyNetLbRoles.h"
#include "KyNetServerCrypto.h"

namespace {

constexpr uint8_t kKyNetOpsMagic = 0xF3;
constexpr uint8_t kKyNetOpsInitRequest = 0;
constexpr uint8_t kKyNetOpsInitResponse = 1;
constexpr uint8_t kKyNetOpsRequest = 2;
constexpr uint8_t kKyNetOpsResponse = 3;
constexpr uint8_t kKyNetOpsInternalRequest = 6;
constexpr uint8_t kKyNetOpsInternalResponse = 7;
constexpr uint8_t kKyNetOpsEncrypted = 0x80;
constexpr uint8_t kKyNetOpsKeyExchange = 0;
constexpr uint8_t kKyNetOpsNullType = '*';
constexpr uint8_t kKyNetOpsByteType = 'b';
constexpr uint8_t kKyNetOpsByteArrayType = 'x';
const uint8_t kKyNetOpsZeroIv[KyNetServerCrypto::kBlockSize] = {};

void kyNetOpsLog(const KyNetServerOperations::LogFunction& log, const std::string& line) {
    if (log) log(line);
}

// A response (or internal response) header: magic, type, code, return code,
// a null debug message and the parameter count.
std::vector<uint8_t> kyNetOpsResponse(uint8_t type, uint8_t code, int16_t returnCode, uint16_t count) {
    // The cast to unsigned comes before the shift so that a negative code is split by its bit
    // pattern: -2 is 0xFFFE and goes out as FF FE. The count is also high byte first.
    return {kKyNetOpsMagic, type, code, uint8_t(uint16_t(returnCode) >> 8), uint8_t(returnCode), kKyNetOpsNullType,
            uint8_t(count >> 8), uint8_t(count)};
}

KyNetServerOperations::Outcome kyNetOpsReply(std::vector<uint8_t> reply) {
    KyNetServerOperations::Outcome o;
    o.action = KyNetServerOperations::ACTION_REPLY;
    o.reply = std::move(reply);
    return o;
}

KyNetServerOperations::Outcome kyNetOpsKeyExchange(const std::vector<uint8_t>& m, KyNetServerOperations::Client& client,
                                                   const KyNetServerOperations::LogFunction& log) {
    // F3 06 | 00 | count | key 1 | 'x' | length (4) | the client's key
    std::vector<uint8_t> serverKey;
    std::vector<uint8_t> sharedKey;
    // The size test has to stay first, as it keeps the indexing up to m[10] in bounds.
    bool ok = m.size() >= 11 && m[2] == kKyNetOpsKeyExchange && m[3] == 0 && m[4] == 1 && m[5] == 1 &&
              m[6] == kKyNetOpsByteArrayType;
    if (ok) {
        const uint32_t length = uint32_t(m[7]) << 24 | uint32_t(m[8]) << 16 | uint32_t(m[9]) << 8 | m[10];
        // The stated length must match the rest exactly: a message of 107 bytes has to say 96, so
        // trailing bytes are refused too.
        ok = length == m.size() - 11 &&
             KyNetServerCrypto::answerKeyExchange(m.data() + 11, length, serverKey, sharedKey);
    }
    if (!ok) {
        kyNetOpsLog(log, "a key exchange without a usable client key");
        // A message of only two bytes gets this far and has no code to repeat, so 0 stands in.
        return kyNetOpsReply(kyNetOpsResponse(kKyNetOpsInternalResponse, m.size() > 2 ? m[2] : 0,
                                              KyNetServerOperations::kReturnFailed, 0));
    }
    // The old key is wiped before the move, because a vector frees its buffer without clearing it.
    // A failed exchange returned above and leaves the earlier key in force.
    OPENSSL_cleanse(client.payloadKey.data(), client.payloadKey.size());
    client.payloadKey = std::move(sharedKey);
    std::vector<uint8_t> r = kyNetOpsResponse(kKyNetOpsInternalResponse, kKyNetOpsKeyExchange, 0, 1);
    const uint32_t n = uint32_t(serverKey.size());
    r.insert(r.end(), {1, kKyNetOpsByteArrayType, uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)});
    r.insert(r.end(), serverKey.begin(), serverKey.end());
    kyNetOpsLog(log, "keys exchanged");
    return kyNetOpsReply(std::move(r));
}

}  // namespace

KyNetServerOperations::Client::~Client() { OPENSSL_cleanse(payloadKey.data(), payloadKey.size()); }

KyNetServerOperations::Outcome KyNetServerOperations::handle(const std::vector<uint8_t>& message, Client& client,
                                                             const LogFunction& log, KyNetLbRoles* roles,
                                                             uint8_t channel, bool reliable) {
    const std::vector<uint8_t>& m = message;
    if (m.size() < 2 || m[0] != kKyNetOpsMagic) {
        kyNetOpsLog(log, "a message without the operation header");
        return Outcome();
    }
    if (m[1] == kKyNetOpsInitRequest) return kyNetOpsReply({kKyNetOpsMagic, kKyNetOpsInitResponse});
    if (m[1] == kKyNetOpsInternalRequest) return kyNetOpsKeyExchange(m, client, log);
    // The whole byte is compared, so the encrypted bit on any type other than a request (0x82)
    // ends in the refusal below.
    const bool encrypted = m[1] == (kKyNetOpsRequest | kKyNetOpsEncrypted);
    if (m[1] != kKyNetOpsRequest && !encrypted) {
        kyNetOpsLog(log, "a message of type " + std::to_string(int(m[1])) + " is not served");
        return Outcome();
    }
    // The body: code, count, parameters.
    std::vector<uint8_t> body;
    if (encrypted) {
        if (client.payloadKey.empty() ||
            !KyNetServerCrypto::aesCbc(false, client.payloadKey, kKyNetOpsZeroIv, m.data() + 2, m.size() - 2, body)) {
            kyNetOpsLog(log, "an encrypted request that does not decrypt was dropped");
            return Outcome();
        }
    } else {
        body.assign(m.begin() + 2, m.end());
    }
    if (body.size() < 3) {
        kyNetOpsLog(log, "a request shorter than its header");
        return Outcome();
    }
    const uint8_t code = body[0];
    const uint16_t count = uint16_t(body[1] << 8 | body[2]);
    const uint8_t* parameters = body.data() + 3;
    const size_t parametersSize = body.size() - 3;
    Outcome o;
    std::vector<uint8_t> answer;
    // Roles see the request first, code and count included, so a role that serves code 1, 2 or 3
    // takes precedence over the built-in operation.
    const bool served =
        roles && roles->handle(body.data(), body.size(), client.member, channel, reliable, answer, o.events, log);
    if (served && answer.empty()) {
        OPENSSL_cleanse(body.data(), body.size());
        return o;
    }
    if (served) {
        o.action = ACTION_REPLY;
        o.reply = std::move(answer);
    }
    // A request code is 0 to 255, so -1 cannot collide with one.
    switch (served ? -1 : int(code)) {
    case -1: break;
    case kOpEcho:
        // The response's count is signed: more parameters than it can name
        // are refused rather than sent with a wrong count.
        if (count > 0x7FFF) {
            o = kyNetOpsReply(kyNetOpsResponse(kKyNetOpsResponse, code, kReturnInvalidOperation, 0));
        } else {
            o = kyNetOpsReply(kyNetOpsResponse(kKyNetOpsResponse, code, 0, count));
            // Parameters are copied as raw bytes without being parsed, so types unknown to the
            // server come back unchanged.
            o.reply.insert(o.reply.end(), parameters, parameters + parametersSize);
        }
        break;
    case kOpDisconnect:
        o.action = ACTION_DISCONNECT;
        // The body 02 00 01 01 62 03 gives reason 3; with another count, key or type the default
        // reason stays.
        if (count == 1 && parametersSize >= 3 && parameters[0] == 1 && parameters[1] == kKyNetOpsByteType)
            o.reason = parameters[2];
        return o;
    case kOpSilence: o.action = ACTION_SILENCE; return o;
    default: o = kyNetOpsReply(kyNetOpsResponse(kKyNetOpsResponse, code, kReturnInvalidOperation, 0)); break;
    }
    // parameters points into body, so nothing may read it after this.
    OPENSSL_cleanse(body.data(), body.size());
    if (encrypted) {
        std::vector<uint8_t> sealed;
        // The first two bytes stay in the clear, because the receiver needs the type to know that
        // the rest is encrypted. A role's answer must therefore begin with those two bytes as
        // well.
        if (!KyNetServerCrypto::aesCbc(true, client.payloadKey, kKyNetOpsZeroIv, o.reply.data() + 2, o.reply.size() - 2,
                                       sealed))
            return Outcome();
        o.reply.resize(2);
        o.reply[1] |= kKyNetOpsEncrypted;
        o.reply.insert(o.reply.end(), sealed.begin(), sealed.end());
    }
    return o;
}
