#pragma once
// One TCP client of the loopback server, apart from its socket: the bytes it
// sent go in through receive, and what the server answers comes out.
// Client to server:
//   0xFB, total length (4, header included), 2 bytes, one message
//        (KyNetServerOperations: the init request, operations, key exchange);
//   0xF0, the client's tick (4): a ping, answered with 0xF0, the server's
//        time (4) and the client's tick (4);
//   twelve 0x7D and a 0: a region ping, answered with its own bytes in a frame.
// Server to client: messages in the same 7-byte frame, 0xFB, total length,
// 0x00, 0x01. A frame whose total length is 7 or less or above kMaxFrame, or
// any other first byte, ends the stream; so do the disconnect operation and
// the end of the client's side.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "KyNetServerOperations.h"

class KyNetTcpStream {
public:
    static constexpr size_t kHeaderSize = 7;
    static constexpr size_t kMaxFrame = 1u << 20;

    explicit KyNetTcpStream(KyNetServerOperations::LogFunction log = KyNetServerOperations::LogFunction());

    // Bytes from the client at the server's time now; what to send back is
    // appended to out. Nothing is taken once the stream ended; a silent
    // stream takes everything and answers nothing.
    void receive(const uint8_t* bytes, size_t n, uint32_t now, std::vector<uint8_t>& out);
    bool ended() const { return mEnded; }
    bool silent() const { return mSilent; }
    // Bytes held of an incomplete unit.
    size_t pending() const { return mPending.size(); }

    // A message in the server's frame.
    static void frame(const uint8_t* message, size_t n, std::vector<uint8_t>& out);

private:
    // Handles the unit at the front of mPending: its size, 0 when more bytes
    // are needed, or ends the stream.
    size_t takeUnit(uint32_t now, std::vector<uint8_t>& out);

    KyNetServerOperations::LogFunction mLog;
    KyNetServerOperations::Client mClient;
    std::vector<uint8_t> mPending;
    bool mEnded = false;
    bool mSilent = false;
};
