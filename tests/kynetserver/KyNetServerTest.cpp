// The loopback server's own wire code and sessions, without sockets: the
// checksum and the datagram checks, in-order hand-on with deduplication,
// reassembly and the refusal of unsound fragments, its own fragments, resends
// with doubling waits, and the give-up; the encrypted datagram form, the
// key exchange and encrypted bodies, and the TCP stream's framing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KyNetServer.h"
#include "KyNetServerCommand.h"
#include "KyNetServerCrypto.h"
#include "KyNetServerDatagram.h"
#include "KyNetServerSession.h"
#include "KyNetTcpStream.h"

#include <openssl/bn.h>

namespace {

// The value a test client connects with. Each datagram the server side writes has to carry the
// same one, which netServerTestFlush checks.
constexpr uint32_t kNetServerTestChallenge = 0x1234ABCD;

// Flags are 1 for the types that want an acknowledgement. Unreliable commands and acknowledgements
// get 0; an acknowledgement that had to be acknowledged would never come to an end.
KyNetServerCommand netServerTestCommand(uint8_t type, uint8_t channel, uint32_t number, std::vector<uint8_t> payload = {}) {
    KyNetServerCommand c;
    c.type = type;
    c.channel = channel;
    c.flags = type == KyNetServerCommand::TYPE_UNRELIABLE || type == KyNetServerCommand::TYPE_ACK ? 0 : 1;
    c.reliableNumber = number;
    c.payload = std::move(payload);
    return c;
}

// A fragment's own reliable number is the start plus its index. Its payload is the low byte of
// each position in the whole message, so the piece at offset 1151 begins with 127, and after
// reassembly byte i must equal uint8_t(i) wherever the cuts were.
KyNetServerCommand netServerTestFragment(uint32_t start, uint32_t count, uint32_t number, uint32_t total, uint32_t offset,
                                         size_t piece) {
    KyNetServerCommand f = netServerTestCommand(KyNetServerCommand::TYPE_FRAGMENT, 0, start + number);
    f.fragmentStart = start, f.fragmentCount = count, f.fragmentNumber = number, f.fragmentTotal = total;
    f.fragmentOffset = offset;
    for (size_t i = 0; i < piece; ++i) f.payload.push_back(uint8_t(offset + i));
    return f;
}

// Writes the commands one after the other and puts a header with their count in front. The count
// is a single byte, so keep the list below 256.
std::vector<uint8_t> netServerTestDatagram(const std::vector<KyNetServerCommand>& commands, bool crc = false,
                                           uint32_t sentTime = 1000) {
    std::vector<uint8_t> bytes;
    for (const KyNetServerCommand& c : commands) c.write(bytes);
    KyNetServerDatagram::Header h;
    h.commandCount = uint8_t(commands.size());
    h.sentTime = sentTime;
    h.challenge = kNetServerTestChallenge;
    return KyNetServerDatagram::write(h, crc, bytes);
}

// Every command the session sends at now.
std::vector<KyNetServerCommand> netServerTestFlush(KyNetServerSession& s, uint32_t now) {
    // Whatever the session writes is read back with the same reader that takes in a client's
    // datagrams, so a bad length or count on the sending side fails here in each test that
    // flushes. This works for unsealed datagrams only.
    std::vector<std::vector<uint8_t>> datagrams;
    s.flush(now, datagrams);
    std::vector<KyNetServerCommand> all;
    for (const std::vector<uint8_t>& d : datagrams) {
        EXPECT_LE(d.size(), KyNetServerDatagram::kMaxSize);
        KyNetServerDatagram::Header h;
        std::vector<KyNetServerCommand> commands;
        EXPECT_EQ(KyNetServerDatagram::read(d.data(), d.size(), h, commands), KyNetServerDatagram::READ_OK);
        EXPECT_EQ(h.challenge, kNetServerTestChallenge);
        all.insert(all.end(), commands.begin(), commands.end());
    }
    return all;
}

// A server session together with what it has handed on. delivered grows over all calls of receive,
// so tests count from the start and not per call.
struct NetServerTestSession {
    KyNetServerSession::Settings settings;
    std::unique_ptr<KyNetServerSession> session;
    std::vector<KyNetServerSession::Message> delivered;
    // A session begins with the client's connect command, so it already has an acknowledgement and
    // a verify waiting. Tests that look at later output flush once to get these two out of the
    // way.
    explicit NetServerTestSession(uint32_t now = 0) {
        KyNetServerCommand connect = netServerTestCommand(KyNetServerCommand::TYPE_CONNECT, 255, 1);
        connect.connectChannelCount = 20;
        KyNetServerDatagram::Header h;
        h.challenge = kNetServerTestChallenge;
        // 7 is the peer id that the verify command has to tell the client.
        session = std::make_unique<KyNetServerSession>(7, h, connect, false, settings, now);
    }
    void receive(const std::vector<KyNetServerCommand>& commands, uint32_t now = 0) {
        KyNetServerDatagram::Header h;
        h.challenge = kNetServerTestChallenge;
        h.sentTime = 1000;
        session->receive(h, commands, now, delivered);
    }
};

TEST(KyNetServerDatagram, ChecksumAndRefusals) {
    // The digits 1 to 9 are the usual check input for checksums. The common CRC-32 gives CBF43926
    // for them; 340BC6D9 is its bitwise complement, so this variant leaves out the final
    // inversion.
    const uint8_t digits[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(KyNetServerDatagram::crc(digits, 9), 0x340BC6D9u);

    const std::vector<KyNetServerCommand> two = {netServerTestCommand(KyNetServerCommand::TYPE_PING, 255, 4),
                                                 netServerTestCommand(KyNetServerCommand::TYPE_RELIABLE, 3, 9, {1, 2, 3})};
    for (const bool crc : {false, true}) {
        std::vector<uint8_t> d = netServerTestDatagram(two, crc);
        // The header takes 12 bytes, or 16 with the checksum. The ping is a bare 12-byte command
        // and the reliable one is 12 plus 3 payload bytes, which makes 39 or 43 in all.
        EXPECT_EQ(d.size(), (crc ? 16u : 12u) + 12 + 15);
        KyNetServerDatagram::Header h;
        std::vector<KyNetServerCommand> read;
        ASSERT_EQ(KyNetServerDatagram::read(d.data(), d.size(), h, read), KyNetServerDatagram::READ_OK);
        ASSERT_EQ(read.size(), 2u);
        EXPECT_EQ(read[1].channel, 3);
        EXPECT_EQ(read[1].reliableNumber, 9u);
        EXPECT_EQ(read[1].payload, std::vector<uint8_t>({1, 2, 3}));
        if (crc) {
            // Flips one bit in the last payload byte. The list read still holds two commands from
            // the good read, so the check below also shows that a refusal empties it.
            d.back() ^= 0x40;
            EXPECT_EQ(KyNetServerDatagram::read(d.data(), d.size(), h, read), KyNetServerDatagram::READ_BAD_CRC);
            EXPECT_TRUE(read.empty());
        }
    }

    // Each one spoils a plain datagram of the two commands.
    const struct {
        const char* what;
        // Offsets in the 39-byte datagram: flags at 2, command count at 3, the ping from 12 to 23
        // and the reliable command from 24 to 38. Byte 7 of a command is the low byte of its
        // length, so 11 is one less than a command's header and 200 reaches past the end. Type 1
        // turns the 12-byte ping into an acknowledgement, which needs 20.
        void (*spoil)(std::vector<uint8_t>&);
        KyNetServerDatagram::Result result;
    } cases[] = {
        {"shorter than its header", [](std::vector<uint8_t>& d) { d.resize(11); }, KyNetServerDatagram::READ_SHORT},
        {"encrypted form", [](std::vector<uint8_t>& d) { d[2] = 1; }, KyNetServerDatagram::READ_ENCRYPTED},
        {"one command more than it holds", [](std::vector<uint8_t>& d) { d[3] = 3; }, KyNetServerDatagram::READ_BAD_COMMAND},
        {"last command cut", [](std::vector<uint8_t>& d) { d.pop_back(); }, KyNetServerDatagram::READ_BAD_COMMAND},
        {"length below the header", [](std::vector<uint8_t>& d) { d[12 + 7] = 11; }, KyNetServerDatagram::READ_BAD_COMMAND},
        {"length past the end", [](std::vector<uint8_t>& d) { d[12 + 12 + 7] = 200; }, KyNetServerDatagram::READ_BAD_COMMAND},
        {"an ack shorter than 20", [](std::vector<uint8_t>& d) { d[12] = 1; }, KyNetServerDatagram::READ_BAD_COMMAND},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        std::vector<uint8_t> d = netServerTestDatagram(two);
        k.spoil(d);
        KyNetServerDatagram::Header h;
        std::vector<KyNetServerCommand> read;
        EXPECT_EQ(KyNetServerDatagram::read(d.data(), d.size(), h, read), k.result);
        // Even where the first command was sound and a later one was not, nothing is handed out: a
        // datagram is taken whole or not at all.
        EXPECT_TRUE(read.empty());
    }
}

// Reliable 3, 1, 2 and a repeated 2 on one channel: handed on 1, 2, 3 once
// each, all four acknowledged. Unreliable ones follow their reliable number.
TEST(KyNetServerSession, HandsOnInOrderOnceEach) {
    // The constructor has taken the connect, so two commands are due before any message arrives.
    NetServerTestSession t;
    const std::vector<KyNetServerCommand> first = netServerTestFlush(*t.session, 0);
    ASSERT_EQ(first.size(), 2u);  // the connect's ack and the verify
    EXPECT_EQ(first[0].type, KyNetServerCommand::TYPE_ACK);
    EXPECT_EQ(first[1].type, KyNetServerCommand::TYPE_VERIFY_CONNECT);
    EXPECT_EQ(first[1].peerId, 7);

    // It carries reliable number 2, meaning that it was sent after reliable 2 and has to wait for
    // it.
    KyNetServerCommand early = netServerTestCommand(KyNetServerCommand::TYPE_UNRELIABLE, 0, 2, {'u'});
    early.unreliableNumber = 1;
    // Reliable 3 comes first and is held until 1 and 2 are there, so nothing is handed on yet.
    t.receive({netServerTestCommand(KyNetServerCommand::TYPE_RELIABLE, 0, 3, {3}), early});
    EXPECT_TRUE(t.delivered.empty());
    t.receive({netServerTestCommand(KyNetServerCommand::TYPE_RELIABLE, 0, 1, {1})});
    t.receive({netServerTestCommand(KyNetServerCommand::TYPE_RELIABLE, 0, 2, {2}),
               netServerTestCommand(KyNetServerCommand::TYPE_RELIABLE, 0, 2, {2})});
    // Five commands came in and four go out. Reliable 1 is handed on alone; then 2 releases the
    // unreliable one that waited for it and after that 3, and the second 2 is dropped.
    ASSERT_EQ(t.delivered.size(), 4u);
    EXPECT_EQ(t.delivered[0].bytes, std::vector<uint8_t>({1}));
    EXPECT_EQ(t.delivered[1].bytes, std::vector<uint8_t>({2}));
    EXPECT_EQ(t.delivered[2].bytes, std::vector<uint8_t>({'u'}));  // right after reliable 2
    EXPECT_FALSE(t.delivered[2].reliable);
    EXPECT_EQ(t.delivered[3].bytes, std::vector<uint8_t>({3}));
    std::vector<uint32_t> acked;
    for (const KyNetServerCommand& c : netServerTestFlush(*t.session, 1))
        if (c.type == KyNetServerCommand::TYPE_ACK) acked.push_back(c.ackedNumber);
    // Acknowledgements follow the order of arrival. The repeated 2 is acknowledged again although
    // it is not handed on: a client repeats a command when the first acknowledgement did not reach
    // it, and without a second one it would go on repeating.
    EXPECT_EQ(acked, std::vector<uint32_t>({3, 1, 2, 2}));

    // Old, repeated or stale unreliable ones are dropped.
    KyNetServerCommand again = early;
    KyNetServerCommand stale = netServerTestCommand(KyNetServerCommand::TYPE_UNRELIABLE, 0, 2, {'s'});
    // Its own number 5 is new, but it belongs to reliable 2 and the channel has already moved on
    // to 3, so it comes too late.
    stale.unreliableNumber = 5;
    KyNetServerCommand fresh = netServerTestCommand(KyNetServerCommand::TYPE_UNRELIABLE, 0, 3, {'f'});
    // 4 is lower than the 5 of the stale one before it. That it is handed on shows that a dropped
    // command does not move the channel's last unreliable number.
    fresh.unreliableNumber = 4;
    t.receive({again, stale, fresh});
    ASSERT_EQ(t.delivered.size(), 5u);
    EXPECT_EQ(t.delivered[4].bytes, std::vector<uint8_t>({'f'}));
}

// Fragments 2, 0, 1 of 3000 bytes come out as one message; a fragment that
// breaks a rule ends the session with reason 1 instead of holding the channel.
TEST(KyNetServerSession, ReassemblesFragmentsAndRefusesUnsoundOnes) {
    NetServerTestSession t;
    // 3000 bytes make pieces of 1151, 1151 and 698 at offsets 0, 1151 and 2302, under the reliable
    // numbers 1 to 3. The last and the first come in one datagram, so the message still lacks its
    // middle.
    t.receive({netServerTestFragment(1, 3, 2, 3000, 2302, 698), netServerTestFragment(1, 3, 0, 3000, 0, 1151)});
    EXPECT_TRUE(t.delivered.empty());
    t.receive({netServerTestFragment(1, 3, 1, 3000, 1151, 1151)});
    ASSERT_EQ(t.delivered.size(), 1u);
    ASSERT_EQ(t.delivered[0].bytes.size(), 3000u);
    for (size_t i = 0; i < 3000; ++i) ASSERT_EQ(t.delivered[0].bytes[i], uint8_t(i)) << i;

    // The limits these break: with count 3 the fragment numbers run from 0 to 2; two full pieces
    // hold 2302 bytes, one less than the claimed 2303; and 2302 plus 699 is 3001, one past the
    // total. Each case gets a session of its own, since the first bad fragment ends it.
    const struct {
        const char* what;
        KyNetServerCommand fragment;
    } cases[] = {
        {"number equal to the count", netServerTestFragment(1, 3, 3, 3000, 0, 10)},
        {"reliable number off its start", [] {
             KyNetServerCommand f = netServerTestFragment(1, 3, 1, 3000, 1151, 10);
             // Start 1 plus fragment number 1 makes 2, so 3 contradicts the fragment's own fields.
             f.reliableNumber = 3;
             return f;
         }()},
        {"total beyond count full pieces", netServerTestFragment(1, 2, 0, 2303, 0, 1151)},
        {"piece past the total", netServerTestFragment(1, 3, 2, 3000, 2302, 699)},
        {"zero count", netServerTestFragment(1, 0, 0, 0, 0, 0)},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        NetServerTestSession s;
        // Sends off the acknowledgement and the verify of the connect before the bad fragment
        // arrives.
        netServerTestFlush(*s.session, 0);
        s.receive({k.fragment});
        EXPECT_EQ(s.session->state(), KyNetServerSession::STATE_CLOSING);
        // The reason travels in the reserved field of the disconnect command. Here it is 1; the
        // give-up on a silent client uses 0.
        bool told = false;
        for (const KyNetServerCommand& c : netServerTestFlush(*s.session, 1))
            told = told || (c.type == KyNetServerCommand::TYPE_DISCONNECT && c.reserved == 1);
        EXPECT_TRUE(told);
        EXPECT_TRUE(s.delivered.empty());
    }
    // Two fragments of one start that disagree on the total.
    NetServerTestSession s;
    // Each of the two would pass alone: 2302 plus 500 is 2802, which is within 2900, and 2900 fits
    // in three pieces. Only comparing the fragment with those already held for the same start
    // shows the conflict.
    s.receive({netServerTestFragment(1, 3, 1, 3000, 1151, 1151), netServerTestFragment(1, 3, 2, 2900, 2302, 500)});
    EXPECT_EQ(s.session->state(), KyNetServerSession::STATE_CLOSING);
}

// The server's own long message, its resends with doubling waits until the
// acknowledgement, and the give-up on a client that stopped answering.
TEST(KyNetServerSession, FragmentsResendsAndGivesUp) {
    NetServerTestSession t;
    std::vector<KyNetServerCommand> sent = netServerTestFlush(*t.session, 0);
    ASSERT_EQ(sent.size(), 2u);
    // Acknowledges the verify, which was sent at 0 on channel 255, at time 20. This gives the
    // session its first round trip, and the resend times below depend on it.
    KyNetServerCommand ack = netServerTestCommand(KyNetServerCommand::TYPE_ACK, 255, 0);
    ack.ackedNumber = sent[1].reliableNumber, ack.ackedSentTime = 0;
    t.receive({ack}, 20);

    const std::vector<uint8_t> message(3000, 0x5A);
    // Sent at 100 on channel 5. The fragments are numbered 1 to 3 there, since each channel counts
    // its own reliable commands, whatever channel 255 has used.
    ASSERT_TRUE(t.session->send(5, true, message.data(), message.size()));
    sent = netServerTestFlush(*t.session, 100);
    ASSERT_EQ(sent.size(), 3u);
    const uint32_t pieces[3] = {1151, 1151, 698};
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(sent[i].type, KyNetServerCommand::TYPE_FRAGMENT);
        EXPECT_EQ(sent[i].channel, 5);
        EXPECT_EQ(sent[i].reliableNumber, 1 + i);
        EXPECT_EQ(sent[i].fragmentStart, 1u);
        EXPECT_EQ(sent[i].fragmentNumber, i);
        EXPECT_EQ(sent[i].fragmentOffset, 1151 * i);
        EXPECT_EQ(sent[i].payload.size(), pieces[i]);
    }
    // Acknowledge the first two; the third is resent at the wait measured
    // from the verify's round trip (20 ms, so 20 + 4 x 10), a few times at
    // that wait, then at doubling ones.
    KyNetServerCommand a1 = netServerTestCommand(KyNetServerCommand::TYPE_ACK, 5, 0), a2 = a1;
    // Fragments 1 and 2 are confirmed with their sent time of 100, so only fragment 3 is left to
    // be resent.
    a1.ackedNumber = 1, a1.ackedSentTime = 100, a2.ackedNumber = 2, a2.ackedSentTime = 100;
    t.receive({a1, a2}, 110);
    std::vector<uint32_t> resendTimes;
    // Goes on in steps of one millisecond, so the times noted are exactly those at which a resend
    // became due.
    for (uint32_t now = 101; now < 600; ++now)
        for (const KyNetServerCommand& c : netServerTestFlush(*t.session, now))
            if (c.type == KyNetServerCommand::TYPE_FRAGMENT) {
                EXPECT_EQ(c.reliableNumber, 3u);
                resendTimes.push_back(now);
            }
    // The list below is worked out for this default and has to be worked out again if the default
    // changes.
    ASSERT_EQ(t.settings.steadyResends, 3u);
    // The wait is 60 ms. Fragment 3 left at 100; its three steady resends follow at 160, 220 and
    // 280, and the next one at 340 also comes after 60. From there the wait doubles to 120, which
    // gives 460. The one after that would wait 240 and fall at 700, beyond the loop. The 10 ms
    // round trip of the two acknowledgements does not shorten the waits.
    EXPECT_EQ(resendTimes, std::vector<uint32_t>({160, 220, 280, 340, 460}));
    EXPECT_EQ(t.session->state(), KyNetServerSession::STATE_CONNECTED);

    // Never acknowledged: past the give-up time the client is told once.
    bool goodbye = false;
    // Counted from 100, when the unanswered fragment was first sent, with 2000 ms to spare because
    // the session notices the lapse only when it is flushed. The loop stops at the first goodbye.
    for (uint32_t now = 400; now <= 100 + t.settings.giveUpMs + 2000 && !goodbye; now += 50)
        for (const KyNetServerCommand& c : netServerTestFlush(*t.session, now))
            goodbye = goodbye || (c.type == KyNetServerCommand::TYPE_DISCONNECT && c.reserved == 0 && !c.isReliable());
    EXPECT_TRUE(goodbye);
    // The goodbye is unreliable and the session is over at once. There is no STATE_CLOSING as
    // after a bad fragment, since a client that stopped answering would not acknowledge it anyway.
    EXPECT_EQ(t.session->state(), KyNetServerSession::STATE_ENDED);
}

}  // namespace

namespace {

// Two 32-byte keys with different patterns, 1, 4, 7 and so on against 200, 199, 198, so that using
// one in place of the other would show.
KyNetServerDatagram::Keys netServerTestKeys() {
    KyNetServerDatagram::Keys k;
    for (int i = 0; i < 32; ++i) k.encryption.push_back(uint8_t(i * 3 + 1)), k.hmac.push_back(uint8_t(200 - i));
    return k;
}

// Reads hex text into bytes and skips blanks. Each byte must be written with two digits, because
// the pointer moves on by two; stoi throws when there is no digit to read.
std::vector<uint8_t> netServerTestBytes(const char* hex) {
    std::vector<uint8_t> out;
    for (const char* p = hex; *p;) {
        if (*p == ' ') {
            ++p;
            continue;
        }
        out.push_back(uint8_t(std::stoi(std::string(p, 2), nullptr, 16)));
        p += 2;
    }
    return out;
}

// A key exchange request with the given public key.
std::vector<uint8_t> netServerTestKeyRequest(const std::vector<uint8_t>& key) {
    // The request is 0xF3, type 6, code 0, a count of 1, then key 1 with a byte array ('x'): four
    // length bytes, high byte first, and the public key. An empty key is allowed here and gives
    // length 0, which the test of unusable keys needs.
    const uint32_t n = uint32_t(key.size());
    std::vector<uint8_t> m = {0xF3, 0x06, 0x00, 0x00, 0x01, 0x01, 'x', uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8),
                              uint8_t(n)};
    m.insert(m.end(), key.begin(), key.end());
    return m;
}

}  // namespace

// The encrypted form opens back to the plain datagram under the same keys; a
// flipped byte, other keys or a short datagram do not open.
TEST(KyNetServerDatagram, SealedFormOpensOnlyUntouched) {
    const KyNetServerDatagram::Keys keys = netServerTestKeys();
    const std::vector<uint8_t> plain =
        netServerTestDatagram({netServerTestCommand(KyNetServerCommand::TYPE_RELIABLE, 2, 9, std::vector<uint8_t>(100, 7))});
    std::vector<uint8_t> sealed, again, opened;
    ASSERT_TRUE(KyNetServerDatagram::seal(plain, keys, sealed));
    ASSERT_TRUE(KyNetServerDatagram::seal(plain, keys, again));
    EXPECT_NE(sealed, again) << "a fresh IV for every datagram";
    EXPECT_EQ(sealed[2], KyNetServerDatagram::kFlagsEncrypted);
    // sealedSize takes the size without the plain header, so that has to be subtracted first. The
    // session test below uses it the same way.
    EXPECT_EQ(sealed.size(), KyNetServerDatagram::sealedSize(plain.size() - KyNetServerDatagram::kHeaderSize));
    ASSERT_EQ(KyNetServerDatagram::open(sealed.data(), sealed.size(), keys, opened), KyNetServerDatagram::READ_OK);
    EXPECT_EQ(opened, plain);

    KyNetServerDatagram::Keys other = keys;
    // Only the HMAC key differs, by one bit, and the encryption key is still right. The datagram
    // must be refused by its authentication code alone.
    other.hmac[0] ^= 1;
    std::vector<uint8_t> flipped = sealed;
    flipped[40] ^= 0x10;
    EXPECT_EQ(KyNetServerDatagram::open(flipped.data(), flipped.size(), keys, opened), KyNetServerDatagram::READ_BAD_HMAC);
    EXPECT_EQ(KyNetServerDatagram::open(sealed.data(), sealed.size(), other, opened), KyNetServerDatagram::READ_BAD_HMAC);
    // One byte below the smallest sealed size is reported as short and not as a bad code: the
    // length is checked first.
    EXPECT_EQ(KyNetServerDatagram::open(sealed.data(), KyNetServerDatagram::kMinSealedSize - 1, keys, opened),
              KyNetServerDatagram::READ_SHORT);
    // opened held the plain datagram after the good open. A refusal has to empty it, so that a
    // caller cannot go on with old content.
    EXPECT_TRUE(opened.empty());
    // A CRC datagram is not sealed: the CRC form never travels encrypted.
    EXPECT_FALSE(KyNetServerDatagram::seal(netServerTestDatagram({}, true), keys, sealed));
}

// A sealed session packs its datagrams to the encrypted budget and cuts its
// messages into the smaller pieces.
TEST(KyNetServerSession, SealedSessionsKeepTheEncryptedBudget) {
    // Serves for its settings only. Its own session was built before sealed was set, so the
    // session under test is a second one, built below.
    NetServerTestSession t;
    t.settings.sealed = true;
    KyNetServerCommand connect = netServerTestCommand(KyNetServerCommand::TYPE_CONNECT, 255, 1);
    connect.connectChannelCount = 4;
    KyNetServerDatagram::Header h;
    h.challenge = kNetServerTestChallenge;
    KyNetServerSession s(3, h, connect, true, t.settings, 0);
    const std::vector<uint8_t> message(3000, 0x42);
    ASSERT_TRUE(s.send(1, true, message.data(), message.size()));
    std::vector<std::vector<uint8_t>> datagrams;
    s.flush(0, datagrams);
    size_t fragments = 0;
    for (const std::vector<uint8_t>& d : datagrams) {
        EXPECT_NE(d[2], KyNetServerDatagram::kFlagsCrc);
        // The session writes the plain form and leaves room for what sealing adds. What counts is
        // therefore the size after sealing, and each datagram is measured as it would be once
        // sealed.
        EXPECT_LE(KyNetServerDatagram::sealedSize(d.size() - KyNetServerDatagram::kHeaderSize), KyNetServerDatagram::kMaxSize);
        KyNetServerDatagram::Header read;
        std::vector<KyNetServerCommand> commands;
        ASSERT_EQ(KyNetServerDatagram::read(d.data(), d.size(), read, commands), KyNetServerDatagram::READ_OK);
        for (const KyNetServerCommand& c : commands)
            if (c.type == KyNetServerCommand::TYPE_FRAGMENT) {
                ++fragments;
                EXPECT_LE(c.payload.size(), KyNetServerSession::kMaxSealedPiece);
            }
    }
    // 3000 bytes still fit in three pieces, though each one is now held to kMaxSealedPiece.
    EXPECT_EQ(fragments, 3u);
}

// The key exchange gives both sides one key; unusable client keys get return
// code -1 and leave no key; encrypted bodies need the key and decrypt, and
// their answers go back encrypted.
TEST(KyNetServerOperations, KeyExchangeAndEncryptedBodies) {
    // The client's half, with a fixed secret.
    BIGNUM* p = BN_get_rfc2409_prime_768(nullptr);
    BIGNUM* g = BN_new();
    BIGNUM* secret = BN_new();
    BIGNUM* pub = BN_new();
    BN_CTX* ctx = BN_CTX_new();
    // The group both sides have to use: the 768-bit prime of RFC 2409 with generator 22. With any
    // other generator or prime the two sides would get different secrets.
    BN_set_word(g, 22);
    BN_set_word(secret, 0x1234567);
    BN_mod_exp(pub, g, secret, p, ctx);
    // BN_num_bytes gives the size without leading zeros, so the key is sent in its shortest form.
    std::vector<uint8_t> clientKey(size_t(BN_num_bytes(pub)));
    BN_bn2bin(pub, clientKey.data());

    KyNetServerOperations::Client client;
    // The body is 16 bytes, a full AES block, so its length is no reason to refuse it; what is
    // lacking is the key.
    const KyNetServerOperations::Outcome refusedBody =
        KyNetServerOperations::handle({0xF3, 0x82, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, client, nullptr);
    EXPECT_EQ(refusedBody.action, KyNetServerOperations::ACTION_NONE) << "no key yet: dropped";

    const KyNetServerOperations::Outcome o = KyNetServerOperations::handle(netServerTestKeyRequest(clientKey), client, nullptr);
    ASSERT_EQ(o.action, KyNetServerOperations::ACTION_REPLY);
    ASSERT_GT(o.reply.size(), 14u);
    // The answer's head: 0xF3, type 7, code 0, return code 0, a null debug value (2A), a count of
    // 1, key 1 and the byte array type (78). The four length bytes at 10 to 13 and the server's
    // key follow.
    EXPECT_EQ(std::vector<uint8_t>(o.reply.begin(), o.reply.begin() + 10),
              netServerTestBytes("F3 07 00 00 00 2A 00 01 01 78"));
    const std::vector<uint8_t> serverKey(o.reply.begin() + 14, o.reply.end());
    // Looking at the lowest length byte is enough, as a key below a 768-bit prime has at most 96
    // bytes.
    EXPECT_EQ(size_t(o.reply[13]), serverKey.size());
    // The client's key from the server's: the digest of the shared secret's minimal bytes.
    BIGNUM* server = BN_bin2bn(serverKey.data(), int(serverKey.size()), nullptr);
    // The server's public key raised to the client's secret. The server raises the client's key to
    // its own secret, and both come to the same number modulo p.
    BIGNUM* shared = BN_new();
    BN_mod_exp(shared, server, secret, p, ctx);
    std::vector<uint8_t> sharedBytes(size_t(BN_num_bytes(shared)));
    BN_bn2bin(shared, sharedBytes.data());
    uint8_t key[32];
    KyNetServerCrypto::sha256(sharedBytes.data(), sharedBytes.size(), key);
    EXPECT_EQ(client.payloadKey, std::vector<uint8_t>(key, key + 32));

    // An encrypted echo: F3 82 | AES(code 1, count 1, key 5 = byte 9).
    const uint8_t zeroIv[16] = {};
    std::vector<uint8_t> body;
    // Six plain bytes, which padding brings to one block of 16. The request is code 1 with one
    // parameter: key 5, type 62 (a byte), value 9.
    ASSERT_TRUE(KyNetServerCrypto::aesCbc(true, client.payloadKey, zeroIv, netServerTestBytes("01 00 01 05 62 09").data(), 6, body));
    std::vector<uint8_t> request = {0xF3, 0x82};
    // The two leading bytes stay in the clear. 0x82 is request type 2 with the high bit set for an
    // encrypted body, and the answer's 0x83 is type 3 with the same bit.
    request.insert(request.end(), body.begin(), body.end());
    const KyNetServerOperations::Outcome echo = KyNetServerOperations::handle(request, client, nullptr);
    ASSERT_EQ(echo.action, KyNetServerOperations::ACTION_REPLY);
    ASSERT_EQ(echo.reply[1], 0x83);
    std::vector<uint8_t> answer;
    ASSERT_TRUE(KyNetServerCrypto::aesCbc(false, client.payloadKey, zeroIv, echo.reply.data() + 2, echo.reply.size() - 2, answer));
    // Code 1, return code 0, a null debug value and the same parameter back.
    EXPECT_EQ(answer, netServerTestBytes("01 00 00 2A 00 01 05 62 09"));
    // A body cut short of its last block is refused. (A flipped byte of the
    // only block would decrypt to random bytes whose padding checks out once
    // in about 256 keys.)
    request.pop_back();
    EXPECT_EQ(KyNetServerOperations::handle(request, client, nullptr).action, KyNetServerOperations::ACTION_NONE);

    // Keys that would force the shared secret, or no key at all.
    BIGNUM* pMinus1 = BN_dup(p);
    BN_sub_word(pMinus1, 1);
    // 96 bytes is the full size of the 768-bit prime. p - 1 has the same length, so it fills the
    // buffer exactly.
    std::vector<uint8_t> last(96);
    BN_bn2bin(pMinus1, last.data());
    // 0 gives the shared secret 0 and 1 gives 1, whatever the server's own secret is; p - 1 gives
    // 1 or p - 1. Anyone could work out the payload key from these. The empty key is no number at
    // all, and 97 bytes are longer than the prime.
    const std::vector<std::vector<uint8_t>> unusable = {{}, {0}, {1}, last, std::vector<uint8_t>(97, 1)};
    for (const std::vector<uint8_t>& k : unusable) {
        // A new client for each key, so that an empty payloadKey afterwards cannot be mixed up
        // with the key agreed above.
        KyNetServerOperations::Client fresh;
        const KyNetServerOperations::Outcome r = KyNetServerOperations::handle(netServerTestKeyRequest(k), fresh, nullptr);
        ASSERT_EQ(r.action, KyNetServerOperations::ACTION_REPLY);
        // FF FF is the return code -1. The count after the null debug value is 0, so the refusal
        // carries no server key.
        EXPECT_EQ(r.reply, netServerTestBytes("F3 07 00 FF FF 2A 00 00")) << k.size();
        EXPECT_TRUE(fresh.payloadKey.empty());
    }
    // The BIGNUMs are plain allocations that no destructor releases. An ASSERT that fails above
    // returns early and skips these lines.
    BN_free(pMinus1), BN_free(shared), BN_free(server), BN_free(pub), BN_free(secret), BN_free(g), BN_free(p);
    BN_CTX_free(ctx);
}

// The TCP stream: frames and pings cut anywhere, the region ping, and the
// lengths and first bytes that end it.
TEST(KyNetTcpStream, FramesPingsAndWhatEndsTheStream) {
    // A frame's total counts the frame itself: 7 bytes of head and 4 of body make 0B. The answer
    // is F3 01 in a frame of 09.
    const std::vector<uint8_t> init = netServerTestBytes("FB 00 00 00 0B 00 01 F3 00 01 02");
    // A ping has no frame, just F0 and the client's four time bytes. The answer puts the server's
    // four bytes before the client's.
    const std::vector<uint8_t> ping = netServerTestBytes("F0 01 02 03 04");
    std::vector<uint8_t> stream = init;
    stream.insert(stream.end(), ping.begin(), ping.end());
    // Every cut into two reads gives the same answers.
    for (size_t cut = 0; cut <= stream.size(); ++cut) {
        // The cut runs from 0 to 16, the length of both messages together, so it also falls inside
        // the frame's length, inside the ping and at either end, where one of the reads is empty.
        // A stream that needed a whole message in one read would fail at some of them.
        KyNetTcpStream s;
        std::vector<uint8_t> out;
        s.receive(stream.data(), cut, 0x0A0B0C0D, out);
        s.receive(stream.data() + cut, stream.size() - cut, 0x0A0B0C0D, out);
        EXPECT_EQ(out, netServerTestBytes("FB 00 00 00 09 00 01 F3 01 F0 0A 0B 0C 0D 01 02 03 04")) << cut;
        EXPECT_FALSE(s.ended());
        // Nothing may be left in the buffer once both messages are complete.
        EXPECT_EQ(s.pending(), 0u);
    }
    {
        KyNetTcpStream s;
        std::vector<uint8_t> out;
        // Twelve bytes of 7D and a closing 00, sent without a frame. They come back unchanged
        // inside one, with a total of 7 plus 13, which is 14 in hex.
        const std::vector<uint8_t> region = netServerTestBytes("7D 7D 7D 7D 7D 7D 7D 7D 7D 7D 7D 7D 00");
        s.receive(region.data(), region.size(), 0, out);
        EXPECT_EQ(out, netServerTestBytes("FB 00 00 00 14 00 01 7D 7D 7D 7D 7D 7D 7D 7D 7D 7D 7D 7D 00"));
    }
    // A total of 7 is a head without a body, and 3 is less than the head itself. 00 10 00 01 is
    // 1048577, refused from the head alone, before any such body has arrived. F5 starts none of
    // the known messages, and in the fifth case the third byte breaks the run of 7D. The last one
    // is a well-formed frame that asks for the end.
    const struct {
        const char* name;
        const char* bytes;
    } ending[] = {
        {"total 7", "FB 00 00 00 07 00 01"},
        {"total 3", "FB 00 00 00 03 00 01"},
        {"over the cap", "FB 00 10 00 01 00 01"},
        {"foreign first byte", "F5 00 00 00 09 00 01 F3 01"},
        {"not the region ping", "7D 7D 01"},
        {"disconnect operation", "FB 00 00 00 0D 00 01 F3 02 02 00 00 00"},
    };
    for (const auto& e : ending) {
        KyNetTcpStream s;
        std::vector<uint8_t> out;
        const std::vector<uint8_t> b = netServerTestBytes(e.bytes);
        s.receive(b.data(), b.size(), 0, out);
        EXPECT_TRUE(s.ended()) << e.name;
        EXPECT_TRUE(out.empty()) << e.name;
        // This same frame is answered on a new stream, as shown above, so the silence here comes
        // from the end alone.
        s.receive(init.data(), init.size(), 0, out);
        EXPECT_TRUE(out.empty()) << e.name << ": nothing is answered after the end";
    }
    // A silent stream takes everything and answers nothing.
    KyNetTcpStream s;
    std::vector<uint8_t> out;
    // Operation 3 makes the stream silent. The ping after it would otherwise get an answer.
    const std::vector<uint8_t> silence = netServerTestBytes("FB 00 00 00 0C 00 01 F3 02 03 00 00");
    s.receive(silence.data(), silence.size(), 0, out);
    s.receive(ping.data(), ping.size(), 0, out);
    EXPECT_TRUE(s.silent());
    EXPECT_TRUE(out.empty());
}
