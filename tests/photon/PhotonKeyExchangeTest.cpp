// The key exchange with the server over the recording transport, and the two
// other ways to set up encryption.
#include <gtest/gtest.h>
#include <openssl/bn.h>

#include <memory>
#include <vector>

#include "DiffieHellman.h"
#include "OperationMessage.h"
#include "PayloadCipher.h"
#include "PhotonRecordingPeer.h"
#include "Sha256.h"

using namespace ExitGames::Common;
using namespace ExitGames::Photon;
using namespace ExitGames::Photon::Internal;

namespace PhotonKeyExchangeTests {

// Member order matters: the peer holds pointers to data and logger, and both of these point to the
// listener. Members are destroyed in reverse, so the peer goes first.
struct KxCore {
    PhotonRecording::Listener listener;
    Logger logger;
    PeerData data{&listener};
    std::unique_ptr<PhotonRecording::Peer> peer;
    KxCore() {
        logger.setLevel(DebugLevel::ALL);
        logger.setListener(&listener);
        peer = std::make_unique<PhotonRecording::Peer>(&data, &logger);
    }
    // Brings the peer to state 3: the transport reports success, then the two-byte init answer F3
    // 01 is queued and serviced. A failed ASSERT leaves only this function, not the calling test.
    void connectFully() {
        ASSERT_TRUE(peer->connect(JString(u"127.0.0.1:4530"), JString(u"app")));
        peer->connection->finish(0);
        peer->incoming.push_back({0xF3, 0x01});
        peer->service(true);
        ASSERT_EQ(peer->getPeerState(), 3);
        // Clearing both records lets the tests count only what happens after the connect.
        listener.statuses.clear();
        peer->sends.clear();
    }
    // The client's public key from the last key-exchange request.
    std::vector<nByte> sentPublicKey() const {
        const std::vector<nByte>& m = peer->sends.back().bytes;
        // F3 06 | op 0 | count 00 01 | key 1 | 'x' | length (4) | bytes
        EXPECT_GE(m.size(), 11u);
        // The key starts after 2 + 1 + 2 + 1 + 1 + 4 = 11 bytes. It is the last thing in the
        // message, so the length field need not be read.
        return {m.begin() + 11, m.end()};
    }
    // An internal response 0 with the given return code and parameter 1.
    void answer(short returnCode, const Object* parameter1) {
        // The return code goes out high byte first, so -1 becomes FF FF. The '*' stands where the
        // debug message would be and marks it as null.
        std::vector<nByte> m = {0xF3, 0x07, 0, nByte(uint16_t(returnCode) >> 8), nByte(returnCode), '*', 0,
                                nByte(parameter1 ? 1 : 0)};
        if (parameter1) {
            Serializer value;
            EXPECT_TRUE(value.push(*parameter1, true));
            m.push_back(1);
            m.insert(m.end(), value.getData(), value.getData() + value.getSize());
        }
        peer->incoming.push_back(m);
        peer->service(true);
    }
    // Sends a real operation and looks at its second byte, whose high bit is set in the encrypted
    // form. A refused operation gives false at once; a successful one stays in peer->sends as the
    // last entry, where sentPublicKey() would pick it up.
    bool sendsEncrypted() {
        const size_t before = peer->sends.size();
        if (!peer->opCustom(OperationRequest(253), true, 0, true)) return false;
        return peer->sends.size() == before + 1 && peer->sends.back().bytes[1] == 0x82;
    }
};

// Gives the number big-endian in its minimal length, without leading zeros.
std::vector<nByte> kxBytes(const BIGNUM* n) {
    std::vector<nByte> out(size_t(BN_num_bytes(n)));
    BN_bn2bin(n, out.data());
    return out;
}

// The server's half: a secret of its own and the key it derives.
struct KxServer {
    // The secret is fixed, so the server's public key is the same in every test; only the client's
    // part varies.
    std::vector<nByte> secret = {0x5A, 0x17, 0xC3, 0x99, 0x02, 0x6E, 0xD1, 0x44, 0x0B, 0x8F};
    std::vector<nByte> publicKey() const {
        nByte key[DiffieHellman::kPrimeSize];
        int n = 0;
        EXPECT_TRUE(DiffieHellman::publicKeyOf(secret.data(), int(secret.size()), key, n));
        // n may be less than kPrimeSize when the leading bytes of the key are zero, so only n
        // bytes are taken.
        return {key, key + n};
    }
    std::vector<nByte> sharedKey(const std::vector<nByte>& clientKey) const {
        nByte key[32];
        EXPECT_TRUE(DiffieHellman::deriveKey(clientKey.data(), int(clientKey.size()), secret.data(), int(secret.size()),
                                             key));
        return {key, key + 32};
    }
};

}  // namespace PhotonKeyExchangeTests

using namespace PhotonKeyExchangeTests;

TEST(PhotonKeyExchange, TheGroupIsTheFirstOakleyPrimeWithGenerator22) {
    // With a null argument OpenSSL allocates the number, and the caller has to free it. 768 bits
    // are the 96 bytes compared below.
    BIGNUM* reference = BN_get_rfc2409_prime_768(nullptr);
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(kxBytes(reference), std::vector<nByte>(DiffieHellman::kPrime, DiffieHellman::kPrime + 96));
    BN_free(reference);
    const nByte one[] = {1};
    nByte key[96];
    int n = 0;
    ASSERT_TRUE(DiffieHellman::publicKeyOf(one, 1, key, n));
    // A secret of 1 gives 22^1 mod p = 22, so the public key is the generator itself, in one byte.
    EXPECT_EQ(std::vector<nByte>(key, key + n), std::vector<nByte>({22}));
}

TEST(PhotonKeyExchange, BothSidesAgreeAndEncryptedOperationsFollow) {
    KxCore c;
    // Before a connect the call must be refused, with a log line and nothing sent.
    EXPECT_FALSE(c.peer->establishEncryption());
    EXPECT_TRUE(c.peer->sends.empty());
    EXPECT_TRUE(c.listener.logged("failed - call Connect() first!"));

    c.connectFully();
    ASSERT_TRUE(c.peer->establishEncryption());
    ASSERT_EQ(c.peer->sends.size(), 1u);
    const std::vector<nByte>& request = c.peer->sends[0].bytes;
    EXPECT_EQ(c.peer->sends[0].commandType, PeerBase::SEND_RELIABLE);
    EXPECT_EQ(std::vector<nByte>(request.begin(), request.begin() + 7),
              std::vector<nByte>({0xF3, 0x06, 0, 0, 1, 1, 'x'}));
    const std::vector<nByte> clientKey = c.sentPublicKey();
    EXPECT_EQ(int(clientKey.size()), c.data.publicKeyLength);
    EXPECT_LE(clientKey.size(), 96u);
    EXPECT_GT(c.data.secretLength, 0);
    EXPECT_LE(c.data.secretLength, 20);
    // Sending the request is only half of the exchange; encryption becomes available with the
    // server's answer.
    EXPECT_FALSE(c.data.encryptionAvailable);

    const KxServer server;
    const std::vector<nByte> serverKey = server.publicKey();
    const Object parameter = makeByteArrayObject(serverKey.data(), int(serverKey.size()));
    c.answer(0, &parameter);
    EXPECT_EQ(c.listener.statuses, std::vector<int>({StatusCode::ENCRYPTION_ESTABLISHED}));
    ASSERT_TRUE(c.data.encryptionAvailable);
    EXPECT_EQ(c.data.encryptionMode, PeerData::ENCRYPTION_DIFFIE_HELLMAN);
    // The client combined the server's key with its own secret, the server the client's key with
    // its own. Equal results show that both sides reached the same key.
    EXPECT_EQ(std::vector<nByte>(c.data.getSharedKey(), c.data.getSharedKey() + 32), server.sharedKey(clientKey));
    EXPECT_EQ(c.data.secretLength, 0) << "the secret is not kept once the key is agreed";
    EXPECT_TRUE(c.sendsEncrypted());

    // In this mode every new connection exchanges keys again.
    c.peer->disconnect();
    c.connectFully();
    // The reconnect dropped the agreed key, so an encrypted operation is refused until the next
    // exchange.
    EXPECT_FALSE(c.sendsEncrypted());
    EXPECT_TRUE(c.listener.logged("failed - exchange keys first to enable encryption!"));
    ASSERT_TRUE(c.peer->establishEncryption());
    const std::vector<nByte> secondKey = c.sentPublicKey();
    EXPECT_NE(secondKey, clientKey) << "a fresh secret for each exchange";
    c.answer(0, &parameter);
    EXPECT_TRUE(c.sendsEncrypted());
}

// The keys 0, 1, p - 1 and p are refused because their powers do not depend usefully on the
// secret: 0 and p always give 0, 1 gives 1, and p - 1 gives only 1 or p - 1.
TEST(PhotonKeyExchange, RefusedOrUnusableAnswersFailWithoutAKey) {
    BIGNUM* p = BN_bin2bn(DiffieHellman::kPrime, 96, nullptr);
    BIGNUM* pMinus1 = BN_dup(p);
    BN_sub_word(pMinus1, 1);
    const std::vector<nByte> prime = kxBytes(p), primeMinus1 = kxBytes(pMinus1);
    BN_free(p);
    BN_free(pMinus1);
    const KxServer server;
    const std::vector<nByte> good = server.publicKey();
    const Object goodKey = makeByteArrayObject(good.data(), int(good.size()));
    const Object intKey = makeIntObject(7);
    const nByte zero[] = {0}, one[] = {1};
    const Object zeroKey = makeByteArrayObject(zero, 1), oneKey = makeByteArrayObject(one, 1);
    const Object primeKey = makeByteArrayObject(prime.data(), 96), lastKey = makeByteArrayObject(primeMinus1.data(), 96);
    // The cases hold pointers to the Objects above, which must therefore outlive the table. A null
    // parameter sends an answer without parameters, and a null line skips the log check.
    struct Case {
        const char* what;
        short returnCode;
        const Object* parameter;
        const char* line;
    };
    const Case cases[] = {
        {"refused by the server", -1, &goodKey, nullptr},
        {"an int as the key", 0, &intKey, "Keysize is 0"},
        {"no key", 0, nullptr, "Keysize is 0"},
        {"key 0", 0, &zeroKey, "is not usable"},
        {"key 1", 0, &oneKey, "is not usable"},
        {"key p - 1", 0, &lastKey, "is not usable"},
        {"key p", 0, &primeKey, "is not usable"},
    };
    for (const Case& k : cases) {
        // A new core for each case keeps the state of one failed exchange out of the next.
        KxCore c;
        c.connectFully();
        ASSERT_TRUE(c.peer->establishEncryption());
        c.answer(k.returnCode, k.parameter);
        EXPECT_EQ(c.listener.statuses, std::vector<int>({StatusCode::ENCRYPTION_FAILED_TO_ESTABLISH})) << k.what;
        EXPECT_FALSE(c.data.encryptionAvailable) << k.what;
        EXPECT_EQ(c.data.getSharedKey(), nullptr) << k.what;
        EXPECT_FALSE(c.sendsEncrypted()) << k.what;
        if (k.line) {
            EXPECT_TRUE(c.listener.logged(k.line)) << k.what;
        }
        EXPECT_EQ(c.peer->getPeerState(), 3) << k.what << ": the connection stays up";
    }
}

TEST(PhotonKeyExchange, TheKeyIsTheDigestOfTheSharedSecretsMinimalBytes) {
    // With a secret of 1 the shared secret is the server's key itself; one of
    // 95 bytes is hashed as 95 bytes, with no zero in front.
    KxCore c;
    c.connectFully();
    ASSERT_TRUE(c.peer->establishEncryption());
    // The secret must be replaced after establishEncryption(), which makes a fresh one, and before
    // the answer, which uses it.
    c.data.secret[0] = 1;
    c.data.secretLength = 1;
    std::vector<nByte> serverKey(95);
    // The first byte is 0x80, not zero, so the number really has 95 bytes. That is shorter than
    // the 96-byte prime, so the reduction mod p leaves it unchanged.
    for (size_t i = 0; i < serverKey.size(); ++i) serverKey[i] = nByte(0x80 + i);
    const Object parameter = makeByteArrayObject(serverKey.data(), int(serverKey.size()));
    c.answer(0, &parameter);
    ASSERT_TRUE(c.data.encryptionAvailable);
    nByte expected[32];
    Sha256::digest(serverKey.data(), serverKey.size(), expected);
    EXPECT_EQ(std::vector<nByte>(c.data.getSharedKey(), c.data.getSharedKey() + 32),
              std::vector<nByte>(expected, expected + 32));
}

TEST(PhotonKeyExchange, PayloadAndDatagramKeysFromTheApplicationSurviveDisconnects) {
    KxCore c;
    // 33 bytes, so that the call with the length 33 still stays inside the buffer.
    std::vector<nByte> key(33, 7);
    EXPECT_FALSE(c.peer->initPayloadEncryption(key.data(), 31));
    EXPECT_FALSE(c.peer->initPayloadEncryption(key.data(), 33));
    EXPECT_FALSE(c.data.encryptionAvailable);
    // Only a length of exactly 32 is taken, and no connection is needed yet: the key set here
    // serves both connects below.
    ASSERT_TRUE(c.peer->initPayloadEncryption(key.data(), 32));
    EXPECT_EQ(c.data.encryptionMode, PeerData::ENCRYPTION_PAYLOAD_KEY);
    c.connectFully();
    EXPECT_TRUE(c.sendsEncrypted());
    c.peer->disconnect();
    c.connectFully();
    EXPECT_TRUE(c.sendsEncrypted());

    const std::vector<nByte> hmac(32, 9);
    // A 5-byte encryption key is refused although the HMAC key has a good length, and no cipher is
    // left behind.
    EXPECT_FALSE(c.peer->initDatagramEncryption(key.data(), 5, hmac.data(), 32));
    EXPECT_EQ(c.data.getDatagramCipher(), nullptr);
    ASSERT_TRUE(c.peer->initDatagramEncryption(key.data(), 32, hmac.data(), 32));
    EXPECT_NE(c.data.getDatagramCipher(), nullptr);
    // The datagram keys replace the payload mode set earlier, and the cipher outlives the
    // disconnect below.
    EXPECT_EQ(c.data.encryptionMode, PeerData::ENCRYPTION_DATAGRAM);
    c.peer->disconnect();
    EXPECT_NE(c.data.getDatagramCipher(), nullptr);
}

// The core logs at level ALL, so the lines searched include the most detailed ones of a complete
// exchange.
TEST(PhotonKeyExchange, NoLogLineShowsKeyMaterial) {
    KxCore c;
    c.connectFully();
    ASSERT_TRUE(c.peer->establishEncryption());
    const KxServer server;
    const std::vector<nByte> serverKey = server.publicKey();
    const Object parameter = makeByteArrayObject(serverKey.data(), int(serverKey.size()));
    c.answer(0, &parameter);
    ASSERT_TRUE(c.data.encryptionAvailable);
    const nByte* key = c.data.getSharedKey();
    char hex[8];
    for (const std::string& line : c.listener.lines) {
        for (int i = 0; i + 3 < 32; ++i) {
            // Three neighbouring key bytes make six hex digits, long enough that a chance match in
            // a log line is very unlikely; with the final zero they fit into hex[8].
            snprintf(hex, sizeof hex, "%02X%02X%02X", key[i], key[i + 1], key[i + 2]);
            EXPECT_EQ(line.find(hex), std::string::npos) << line;
        }
    }
}
