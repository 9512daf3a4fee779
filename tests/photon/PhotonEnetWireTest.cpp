// The UDP wire: commands (their forms, the reader's bounds), the datagram's
// CRC, size budget and encrypted form, and the UDP connection.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

#include "EnetCommand.h"
#include "EnetConnect.h"
#include "EnetDatagram.h"
#include "EnetFragments.h"

using namespace ExitGames::Common;
using namespace ExitGames::Photon::Internal;

namespace PhotonEnetWireTests {

// The buffer is sized from wireSize() and then filled by write(), so the two must agree. A
// comparison against an expected byte list therefore checks the length as well as the contents.
std::vector<nByte> wireOf(const EnetCommand& c) {
    std::vector<nByte> v(size_t(c.wireSize()));
    c.write(v.data());
    return v;
}

// The same array serves as both key arguments of DatagramCipher. Passing a shorter length takes a
// prefix of it, which gives a different cipher without a second table.
const nByte kWireKey[32] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22};

// A datagram of one reliable command, its commands from offset 12.
std::vector<nByte> oneCommandDatagram(int payload) {
    std::vector<nByte> p(size_t(payload), 0x5A);
    EnetCommand c(EnetCommand::CT_SENDRELIABLE, p.data(), payload);
    c.reliableSequenceNumber = 3;
    // Twelve zero bytes hold the place of the datagram header. finishPlain() fills them in later,
    // while seal() gets the header values as arguments. The full size is 12 + 12 + payload, so a
    // payload of 30 gives 54 bytes.
    std::vector<nByte> d(12);
    const std::vector<nByte> w = wireOf(c);
    d.insert(d.end(), w.begin(), w.end());
    return d;
}

// Keeps every callback in arrival order so that a test can compare whole lists. Comparing connects
// with {0} proves both that the error was 0 and that the callback came exactly once.
struct WireRecorder : PhotonConnectListener {
    std::vector<int> connects;
    std::vector<std::vector<nByte>> datagrams;
    void onConnect(int error) override { connects.push_back(error); }
    // Copies the range, so a record stays valid whatever happens to the receive buffer after the
    // callback returns.
    void onReceiveData(const nByte* bytes, int size, int) override { datagrams.emplace_back(bytes, bytes + size); }
    void onSendCompleted(int) override {}
};

}  // namespace PhotonEnetWireTests

using namespace PhotonEnetWireTests;

TEST(PhotonEnetCommand, OutgoingFormsByType) {
    // A connect command is 44 bytes, a 12-byte header and 32 bytes of fields. The numbers are
    // big-endian: 0, 0, 4, 0xB0 is 1200, and the constructor's last argument, 20, returns in the
    // four bytes that end the second row.
    const EnetCommand connect(EnetCommand::CT_CONNECT, nullptr, 0, 20);
    EXPECT_EQ(wireOf(connect), std::vector<nByte>({2, 255, 1, 4, 0, 0, 0, 44, 0, 0, 0, 0,   //
                                                   0, 0, 4, 0xB0, 0, 0, 0x80, 0, 0, 0, 0, 20,  //
                                                   0, 0, 0, 0,    0, 0, 0, 0,    0, 0, 2, 2,   //
                                                   0, 0, 0, 0x88, 0, 0, 0, 0x13}));
    const nByte five[5] = {1, 2, 3, 4, 5};
    // An unreliable command has four extra bytes after the header for its own number, so 12 + 4 +
    // 5 gives 21. The reliable number at offset 8 stays 0, and the 2 appears at offset 12.
    EnetCommand unreliable(EnetCommand::CT_SENDUNRELIABLE, five, 5);
    unreliable.unreliableSequenceNumber = 2;
    EXPECT_EQ(unreliable.commandLength, 21);
    EXPECT_EQ(unreliable.commandFlags, 0);
    EXPECT_EQ(wireOf(unreliable), std::vector<nByte>({7, 0, 0, 4, 0, 0, 0, 21, 0, 0, 0, 0, 0, 0, 0, 2, 1, 2, 3, 4, 5}));
    const std::vector<nByte> piece(1151, 1);
    // A fragment puts 20 bytes of fields between the header and the payload: 12 + 20 + 1151 =
    // 1183.
    const EnetCommand fragment(EnetCommand::CT_SENDFRAGMENT, piece.data(), 1151);
    EXPECT_EQ(fragment.commandLength, 1183);
    EXPECT_EQ(wireOf(fragment).size(), 1183u);

    struct Case {
        int peerState;
        nByte flags, reserved;
    };
    // For a disconnect, the peer state picks the flags and the reserved byte. State 3 keeps flag
    // 1, states 1 and 6 get flag 2, and of the three only state 6 changes the reserved byte to 2.
    // The length stays 12 because there is nothing after the header.
    for (const Case& k : {Case{3, 1, 4}, Case{1, 2, 4}, Case{6, 2, 2}}) {
        const EnetCommand d(EnetCommand::CT_DISCONNECT, nullptr, 0, 20, k.peerState);
        EXPECT_EQ(d.commandFlags, k.flags) << k.peerState;
        EXPECT_EQ(d.reservedByte, k.reserved) << k.peerState;
        EXPECT_EQ(d.commandLength, 12);
    }
}

TEST(PhotonEnetCommand, AcknowledgementCarriesTheNumberAndTheDatagramsSentTime) {
    EnetCommand received;
    std::vector<nByte> reliable = {6, 3, 1, 4, 0, 0, 0, 14, 0, 0, 0, 7, 0xAA, 0xBB};
    int consumed = 0;
    // The last argument is the sent time of the datagram that held the command. It is not part of
    // the command's bytes, so the caller has to hand it over for makeAck() to echo.
    ASSERT_TRUE(received.read(reliable.data(), int(reliable.size()), consumed, 1000));
    EXPECT_EQ(consumed, 14);
    const std::vector<nByte> ack = wireOf(received.makeAck());
    // The acknowledgement goes out on the received channel, 3, with its own reliable number left
    // at 0. Behind the header come the acknowledged number, 7, and the sent time, 1000 or 0x03E8,
    // which makes 12 + 8 = 20 bytes.
    EXPECT_EQ(ack, std::vector<nByte>({1, 3, 0, 4, 0, 0, 0, 20, 0, 0, 0, 0, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x03, 0xE8}));
    EnetCommand back;
    // Reading with a sent time of 5 keeps the two times apart: the field checked below must be the
    // echoed 1000, not the time of the datagram that brought the acknowledgement.
    ASSERT_TRUE(back.read(ack.data(), 20, consumed, 5));
    EXPECT_EQ(back.ackReceivedReliableSequenceNumber, 7);
    EXPECT_EQ(back.ackReceivedSentTime, 1000);
}

TEST(PhotonEnetCommand, WrittenCommandsReadBack) {
    const std::vector<nByte> piece = {9, 9, 9};
    EnetCommand f(EnetCommand::CT_SENDFRAGMENT, piece.data(), 3);
    // The numbers fit together as in a real split: start 11 plus fragment 1 gives reliable number
    // 12, and 2305 is 1151 + 1151 + 3. Channel, numbers, total and offset all differ, so two of
    // these fields swapped on the wire would show up.
    f.commandChannelId = 4;
    f.reliableSequenceNumber = 12;
    f.startSequenceNumber = 11;
    f.fragmentCount = 3;
    f.fragmentNumber = 1;
    f.totalLength = 2305;
    f.fragmentOffset = 1151;
    const std::vector<nByte> w = wireOf(f);
    EnetCommand r;
    int consumed = 0;
    ASSERT_TRUE(r.read(w.data(), int(w.size()), consumed, 77));
    // 12 header bytes, 20 fragment field bytes and 3 payload bytes.
    EXPECT_EQ(consumed, 35);
    EXPECT_EQ(r.commandChannelId, 4);
    EXPECT_EQ(r.reliableSequenceNumber, 12);
    EXPECT_EQ(r.startSequenceNumber, 11);
    EXPECT_EQ(r.fragmentCount, 3);
    // Nothing set this before writing; after reading it starts at the fragment count.
    EXPECT_EQ(r.fragmentsRemaining, 3);
    EXPECT_EQ(r.fragmentNumber, 1);
    EXPECT_EQ(r.totalLength, 2305);
    EXPECT_EQ(r.fragmentOffset, 1151);
    EXPECT_EQ(r.commandSentTime, 77);
    ASSERT_EQ(r.getPayloadLength(), 3);
    EXPECT_EQ(std::vector<nByte>(r.getPayload(), r.getPayload() + 3), piece);
    // The copy must write the same bytes as the source, payload included, so copying may not lose
    // any field that goes on the wire.
    const EnetCommand copy = r;
    EXPECT_EQ(wireOf(copy), w);

    const std::vector<nByte> verify = {3, 255, 1, 4, 0, 0, 0, 44, 0, 0, 0, 1, 0x12, 0x34, 0, 0, 0, 0, 0, 0, 0, 0,
                                       0, 0,   0, 0, 0, 0, 0, 0,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // The same object is read into again, so state left by the fragment would be seen: its payload
    // length has to drop from 3 to 0. The peer id is the big-endian pair at offset 12.
    ASSERT_TRUE(r.read(verify.data(), 44, consumed, 0));
    EXPECT_EQ(r.verifiedPeerId, 0x1234);
    EXPECT_EQ(r.getPayloadLength(), 0);
}

TEST(PhotonEnetCommand, TheReaderStaysInsideTheDatagram) {
    struct Case {
        const char* what;
        std::vector<nByte> bytes;
    };
    // The first four cases break the rules of the common header: 12 bytes present, and a length
    // from 12 up to the bytes available. 0xFFFFFFF0 is -16 when read as signed. The last four have
    // a length that matches the buffer but is too small for their type, such as 16 for a fragment
    // that needs 32.
    const Case cases[] = {
        {"short header", {6, 0, 1, 4, 0, 0, 0, 12, 0, 0, 0}},
        {"length past the datagram", {6, 0, 1, 4, 0, 0, 0, 40, 0, 0, 0, 1, 1, 2}},
        {"length below the header", {6, 0, 1, 4, 0, 0, 0, 8, 0, 0, 0, 1}},
        {"negative length", {6, 0, 1, 4, 0xFF, 0xFF, 0xFF, 0xF0, 0, 0, 0, 1}},
        {"unreliable without its number", {7, 0, 0, 4, 0, 0, 0, 12, 0, 0, 0, 1}},
        {"fragment without its fields", {8, 0, 1, 4, 0, 0, 0, 16, 0, 0, 0, 1, 0, 0, 0, 1}},
        {"short acknowledgement", {1, 0, 0, 4, 0, 0, 0, 12, 0, 0, 0, 0}},
        {"short verify", {3, 255, 1, 4, 0, 0, 0, 14, 0, 0, 0, 1, 0, 5}},
    };
    for (const Case& k : cases) {
        EnetCommand c;
        // Starts at -1 to show that a failed read sets it to 0 itself. A loop that steps by this
        // count must therefore stop on false, as it would not move forward.
        int consumed = -1;
        EXPECT_FALSE(c.read(k.bytes.data(), int(k.bytes.size()), consumed, 0)) << k.what;
        EXPECT_EQ(consumed, 0) << k.what;
    }
}

TEST(PhotonEnetDatagram, ChecksumAndBudgets) {
    const nByte digits[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    // The usual CRC-32 check value for these nine digits is 0xCBF43926. Leaving out the final
    // inversion gives its complement, 0x340BC6D9.
    EXPECT_EQ(EnetDatagram::crc32NoFinalXor(digits, 9), 0x340BC6D9u);
    EXPECT_EQ(EnetDatagram::maxFragmentPayload(false), 1151);
    EXPECT_EQ(EnetDatagram::maxFragmentPayload(true), 1087);
    // fits() takes the bytes already used and the bytes to add. The plain limit is 1199 in total,
    // and the encrypted limit is 1135.
    EXPECT_TRUE(EnetDatagram::fits(1100, 99, false));
    EXPECT_FALSE(EnetDatagram::fits(1100, 100, false));
    EXPECT_TRUE(EnetDatagram::fits(1100, 35, true));
    EXPECT_FALSE(EnetDatagram::fits(1100, 36, true));
    // One fragment command of the largest piece fits an empty datagram.
    EXPECT_TRUE(EnetDatagram::fits(EnetDatagram::kCrcHeaderSize, 32 + 1151, false));
    // The encrypted budget is tested from the plain header size, and 32 is again the header and
    // fields of a fragment command.
    EXPECT_TRUE(EnetDatagram::fits(EnetDatagram::kHeaderSize, 32 + 1087, true));
}

TEST(PhotonEnetDatagram, CrcFormCoversTheWholeDatagram) {
    std::vector<nByte> d = oneCommandDatagram(10);
    // The CRC form has a four-byte checksum between header and commands, so room is made at offset
    // 12 and the commands move to 16. This has to come before finishPlain(), which is told by its
    // fifth argument to fill the gap.
    d.insert(d.begin() + 12, 4, 0);
    EnetDatagram::finishPlain(d.data(), int(d.size()), 0x0102, true, 1, 5000, 0xCAFEBABE);
    EXPECT_EQ(d[2], 0xCC);
    std::vector<nByte> zeroed = d;
    // The checksum is computed with its own four bytes as zero. Anyone checking it must blank them
    // first, or the result will differ.
    zeroed[12] = zeroed[13] = zeroed[14] = zeroed[15] = 0;
    const uint32_t crc = EnetDatagram::crc32NoFinalXor(zeroed.data(), int(zeroed.size()));
    EXPECT_EQ(uint32_t(d[12]) << 24 | uint32_t(d[13]) << 16 | uint32_t(d[14]) << 8 | d[15], crc);

    std::vector<nByte> copy = d;
    EnetDatagram::Received r;
    uint32_t got = 0, computed = 0;
    ASSERT_EQ(EnetDatagram::open(copy.data(), int(copy.size()), nullptr, nullptr, 0, r, got, computed), EnetDatagram::CHECK_OK);
    EXPECT_EQ(r.peerId, 0x0102);
    EXPECT_EQ(r.commandCount, 1);
    EXPECT_EQ(r.sentTime, 5000);
    EXPECT_EQ(r.challenge, 0xCAFEBABEu);
    // The commands pointer leads into the buffer that was passed in, so that buffer must outlive
    // the use of r.
    EXPECT_EQ(r.commands, copy.data() + 16);
    EXPECT_EQ(r.commandBytes, int(copy.size()) - 16);

    copy = d;
    // Offset 20 lies inside the first command, which starts at 16. One flipped bit there shows
    // that the checksum covers the commands and not just the header.
    copy[20] ^= 1;
    EXPECT_EQ(EnetDatagram::open(copy.data(), int(copy.size()), nullptr, nullptr, 0, r, got, computed), EnetDatagram::CHECK_CRC);
    EXPECT_NE(got, computed);
    // Flags 2 read as plain: the commands from offset 12.
    copy = oneCommandDatagram(4);
    EnetDatagram::finishPlain(copy.data(), int(copy.size()), 1, false, 1, 0, 7);
    copy[2] = 2;
    ASSERT_EQ(EnetDatagram::open(copy.data(), int(copy.size()), nullptr, nullptr, 0, r, got, computed), EnetDatagram::CHECK_OK);
    EXPECT_EQ(r.commands, copy.data() + 12);
    // Fewer than 12 bytes cannot hold a header. With 0 or 2 bytes even the flags byte at offset 2
    // is out of reach.
    for (int n : {0, 2, 11}) EXPECT_EQ(EnetDatagram::open(copy.data(), n, nullptr, nullptr, 0, r, got, computed), EnetDatagram::CHECK_SHORT);
    copy[2] = 0xCC;
    // The CRC form needs 16 bytes before its commands, so 15 is short although a plain header
    // would fit.
    EXPECT_EQ(EnetDatagram::open(copy.data(), 15, nullptr, nullptr, 0, r, got, computed), EnetDatagram::CHECK_SHORT);
}

TEST(PhotonEnetDatagram, EncryptedFormOpensOnlyUntouchedAndLongEnough) {
    const DatagramCipher cipher(kWireKey, 32, kWireKey, 32);
    const std::vector<nByte> d = oneCommandDatagram(30);
    std::vector<nByte> sealed(1300);
    // The header values are passed separately, and the first 12 bytes of d are not carried over;
    // only the commands behind them are sealed.
    const int n = EnetDatagram::seal(d.data(), int(d.size()), 0x0007, 1, 1234, 0x01020304, cipher, sealed.data(), 1300);
    // Checked before the resize, since a negative result turned into size_t would ask for a huge
    // vector.
    ASSERT_GT(n, 0);
    sealed.resize(size_t(n));
    EXPECT_EQ(sealed[2], 1);
    // Seven bytes come before the encrypted part and 32 after it. The encrypted part holds five
    // more header bytes and the commands: here 5 + 54 - 12 = 47 bytes before encryption.
    EXPECT_EQ(n, 7 + DatagramCipher::encryptedSize(5 + int(d.size()) - 12) + 32);

    std::vector<nByte> plain(1300);
    EnetDatagram::Received r;
    uint32_t a = 0, b = 0;
    std::vector<nByte> copy = sealed;
    ASSERT_EQ(EnetDatagram::open(copy.data(), n, &cipher, plain.data(), 1300, r, a, b), EnetDatagram::CHECK_OK);
    EXPECT_TRUE(r.encrypted);
    EXPECT_EQ(r.challenge, 0x01020304u);
    EXPECT_EQ(r.sentTime, 1234);
    EXPECT_EQ(r.commandCount, 1);
    EXPECT_EQ(std::vector<nByte>(r.commands, r.commands + r.commandBytes), std::vector<nByte>(d.begin() + 12, d.end()));

    copy = sealed;
    // Offset 30 is past the seven leading bytes and before the last 32, so the change hits
    // encrypted data.
    copy[30] ^= 0x10;
    EXPECT_EQ(EnetDatagram::open(copy.data(), n, &cipher, plain.data(), 1300, r, a, b), EnetDatagram::CHECK_HMAC);
    // The earlier successful open() had set this to true, so a failed one must clear it in a
    // reused result.
    EXPECT_FALSE(r.encrypted);
    copy = sealed;
    EXPECT_EQ(EnetDatagram::open(copy.data(), n, nullptr, plain.data(), 1300, r, a, b), EnetDatagram::CHECK_NO_CIPHER);
    // Without the 7 leading and 32 trailing bytes, 70 leaves only 31 for the encrypted part.
    EXPECT_EQ(EnetDatagram::open(copy.data(), 70, &cipher, plain.data(), 1300, r, a, b), EnetDatagram::CHECK_SHORT);
    // Half-length keys from the same array make another cipher. The mismatch is reported as a
    // failed HMAC check, not as bad contents.
    const DatagramCipher other(kWireKey, 16, kWireKey, 16);
    EXPECT_EQ(EnetDatagram::open(copy.data(), n, &other, plain.data(), 1300, r, a, b), EnetDatagram::CHECK_HMAC);
}

TEST(PhotonEnetConnect, ReadsOneDatagramPerReceiveCutAt1200) {
    const int server = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is still 0 here, so the system picks a free one. getsockname() below reads it back
    // for the address string.
    ASSERT_EQ(::bind(server, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    socklen_t n = sizeof a;
    getsockname(server, reinterpret_cast<sockaddr*>(&a), &n);
    WireRecorder rec;
    EnetConnect* c = new EnetConnect(&rec);
    ASSERT_TRUE(c->createConnection(JString(("127.0.0.1:" + std::to_string(ntohs(a.sin_port))).c_str())));
    // One deadline is shared by all the waiting loops, so together they add at most about five
    // seconds before a check fails.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (rec.connects.empty() && std::chrono::steady_clock::now() < end) {
        c->service();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(rec.connects, std::vector<int>{0});
    const nByte hello[3] = {1, 2, 3};
    // The client has to send first: recvfrom() on the server learns the client's address from this
    // datagram, and the replies below go there.
    ASSERT_EQ(c->sendData(hello, 3), 0);
    sockaddr_in from{};
    socklen_t fromLength = sizeof from;
    nByte buffer[16];
    timeval tv{5, 0};
    // Without a receive timeout, a lost datagram would block the test forever instead of failing
    // it.
    setsockopt(server, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    ASSERT_EQ(recvfrom(server, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &fromLength), 3);
    // The large datagram goes first and a small one follows. If the 300 bytes beyond 1200 were
    // delivered as a second read, they would take the place of hello in the records.
    const std::vector<nByte> big(1500, 0x77);
    ASSERT_EQ(sendto(server, big.data(), 1500, 0, reinterpret_cast<sockaddr*>(&from), fromLength), 1500);
    ASSERT_EQ(sendto(server, hello, 3, 0, reinterpret_cast<sockaddr*>(&from), fromLength), 3);
    while (rec.datagrams.size() < 2 && std::chrono::steady_clock::now() < end) {
        c->service();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(rec.datagrams.size(), 2u);
    EXPECT_EQ(rec.datagrams[0], std::vector<nByte>(1200, 0x77));
    EXPECT_EQ(rec.datagrams[1], std::vector<nByte>(hello, hello + 3));
    while (c->getRefCount() > 1 && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The object is reference counted, so it is released and not deleted. The wait above gives
    // other holders time to let go first, because the listener is a local variable that ends with
    // this test.
    c->release();
    ::close(server);
}

TEST(PhotonEnetFragments, SplitIntoNumberedPieces) {
    std::vector<nByte> message(3000);
    for (size_t i = 0; i < message.size(); ++i) message[i] = nByte(i * 13 + 1);
    struct Case {
        bool encrypted;
        std::vector<int> pieces;
    };
    // The last piece takes what is left: 3000 - 2 * 1151 = 698 plain, and 3000 - 2 * 1087 = 826
    // encrypted.
    for (const Case& k : {Case{false, {1151, 1151, 698}}, Case{true, {1087, 1087, 826}}}) {
        JVector<EnetCommand> out;
        EnetFragments::split(message.data(), 3000, EnetDatagram::maxFragmentPayload(k.encrypted), 2, 1, out);
        ASSERT_EQ(out.getSize(), 3u);
        int offset = 0;
        for (unsigned i = 0; i < 3; ++i) {
            const EnetCommand& f = out[i];
            EXPECT_EQ(f.getPayloadLength(), k.pieces[i]);
            EXPECT_EQ(f.fragmentOffset, offset);
            EXPECT_EQ(f.fragmentNumber, int(i));
            EXPECT_EQ(f.fragmentCount, 3);
            EXPECT_EQ(f.totalLength, 3000);
            // The start number is the same in each piece, while the reliable number goes up by
            // one. The receiver can so tell which pieces belong together and in which order.
            EXPECT_EQ(f.startSequenceNumber, 1);
            EXPECT_EQ(f.reliableSequenceNumber, int(i) + 1);
            EXPECT_EQ(f.commandChannelId, 2);
            EXPECT_TRUE(EnetFragments::isSound(f));
            EXPECT_EQ(std::vector<nByte>(f.getPayload(), f.getPayload() + f.getPayloadLength()),
                      std::vector<nByte>(message.begin() + offset, message.begin() + offset + k.pieces[i]));
            offset += k.pieces[i];
        }
    }
    JVector<EnetCommand> one;
    // A message of exactly one full piece gives one fragment, with no empty one behind it.
    EnetFragments::split(message.data(), 1151, 1151, 0, 5, one);
    EXPECT_EQ(one.getSize(), 1u);
}

TEST(PhotonEnetFragments, ArrivalsInAnyOrderReassemble) {
    std::vector<nByte> message(2500);
    for (size_t i = 0; i < message.size(); ++i) message[i] = nByte(i);
    JVector<EnetCommand> out;
    EnetFragments::split(message.data(), 2500, 1151, 0, 7, out);
    ASSERT_EQ(out.getSize(), 3u);
    // Through the wire, arriving 2, 0, 1; each goes to its number's slot.
    const EnetCommand* slots[3] = {};
    // Sized in advance because slots keeps pointers to the elements; a vector that grew during the
    // loop could move them.
    std::vector<EnetCommand> received(3);
    for (unsigned arrival : {2u, 0u, 1u}) {
        // These bytes are gone at the end of each turn, yet the pieces are assembled after the
        // loop, so a received command must not depend on the buffer it was read from.
        const std::vector<nByte> w = wireOf(out[arrival]);
        int consumed = 0;
        ASSERT_TRUE(received[arrival].read(w.data(), int(w.size()), consumed, 0));
        ASSERT_TRUE(EnetFragments::isSound(received[arrival]));
        slots[received[arrival].fragmentNumber] = &received[arrival];
    }
    int size = 0;
    // The pieces are 1151, 1151 and 198 bytes. The caller owns the returned array and gives it
    // back through MemoryManagement.
    nByte* whole = EnetFragments::assemble(slots, 3, size);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(std::vector<nByte>(whole, whole + size), message);
    MemoryManagement::deallocateArray(whole);
    // A missing piece gives nothing, instead of a message with a hole.
    slots[1] = nullptr;
    EXPECT_EQ(EnetFragments::assemble(slots, 3, size), nullptr);
    EXPECT_EQ(size, 0);
}

TEST(PhotonEnetFragments, UnsoundFragmentsAreNotKept) {
    const nByte piece[10] = {};
    // Builds a fragment with each field set freely, so a case can break one rule at a time. The
    // piece is 10 bytes unless a length is given.
    auto fragment = [&](int start, int count, int number, int total, int offset, int reliable, int length = 10) {
        EnetCommand f(EnetCommand::CT_SENDFRAGMENT, piece, length);
        f.startSequenceNumber = start;
        f.fragmentCount = count;
        f.fragmentNumber = number;
        f.totalLength = total;
        f.fragmentOffset = offset;
        f.reliableSequenceNumber = reliable;
        return f;
    };
    // The sound pattern that the cases vary: number 1 of 2 starts at 1151 and ends at 1161, the
    // total, and its reliable number is 5 + 1 = 6.
    EXPECT_TRUE(EnetFragments::isSound(fragment(5, 2, 1, 1161, 1151, 6)));
    struct Case {
        const char* what;
        EnetCommand f;
    };
    // Where the number itself is wrong, the reliable number follows it, 5 + 2 = 7 or 5 - 1 = 4, so
    // the range check has to catch it. In the last case two full pieces hold at most 2302 bytes,
    // one less than the stated total.
    const Case cases[] = {
        {"number equal to the count", fragment(5, 2, 2, 1161, 1151, 7)},
        {"negative number", fragment(5, 2, -1, 1161, 0, 4)},
        {"no fragments", fragment(5, 0, 0, 10, 0, 5)},
        {"negative offset", fragment(5, 2, 1, 1161, -5, 6)},
        {"piece past the total", fragment(5, 2, 1, 1155, 1151, 6)},
        {"offset past the total", fragment(5, 2, 1, 100, 2000, 6)},
        {"reliable number not start + number", fragment(5, 2, 1, 1161, 1151, 9)},
        {"total above count full pieces", fragment(5, 2, 1, 2303, 1151, 6)},
    };
    for (const Case& k : cases) EXPECT_FALSE(EnetFragments::isSound(k.f)) << k.what;
    // An equal start number is not enough for one message: the total must agree too, and in the
    // next line the fragment count.
    EXPECT_FALSE(EnetFragments::sameMessage(fragment(5, 2, 0, 1161, 0, 5), fragment(5, 2, 1, 1200, 1151, 6)));
    EXPECT_FALSE(EnetFragments::sameMessage(fragment(5, 2, 0, 1161, 0, 5), fragment(5, 3, 1, 1161, 1151, 6)));
}
