#pragma once
// The TCP connection: a stream socket of the resolved family, default port
// 4530, and the framing of what arrives. A message comes behind a 7-byte
// header whose bytes 1 to 4 give the frame's total length (big-endian,
// header included); only the body is handed on. A first byte of 0xF0 marks
// a 9-byte ping reply instead, which is handed on whole. Reads never block;
// a header or body that arrives in pieces is kept until it is complete.
#include "SocketConnect.h"

namespace ExitGames {
namespace Photon {
namespace Internal {

class TConnect : public SocketConnect {
public:
    static constexpr int kHeaderSize = 7;
    static constexpr int kPingReplySize = 9;
    static constexpr Common::nByte kPingMagic = 0xF0;
    // Frames longer than this are taken for a broken stream.
    static constexpr unsigned kMaxFrameSize = 1u << 20;

    using SocketConnect::SocketConnect;
    ~TConnect() override;

    void stopConnection() override;

protected:
    int createSocket() override;
    unsigned short getDefaultPort() const override { return 4530; }
    int checkConnected() override { return checkStreamConnected(); }
    // One unit: a body (count = its length) or a ping reply, else nothing
    // (bytes null). 0 when something was or may yet be read, 32 when the
    // socket has no more for now, else the read's error; a header whose
    // length is 7 or less or above kMaxFrameSize gives -1.
    int receive(Common::nByte*& bytes, int& count) override;
    // One read of the stream; the socket's recv unless a test feeds it.
    virtual int readStream(Common::nByte* buffer, int size, int& count) { return receiveBytes(buffer, size, count); }

private:
    // Reads behind the held bytes of buffer until it holds want bytes or the
    // read gives nothing more.
    int readUpTo(Common::nByte* buffer, unsigned& held, unsigned want);
    void resetReceive();

    Common::nByte mHeader[kPingReplySize] = {};
    unsigned mHeaderHeld = 0;
    Common::nByte* mpBody = nullptr;  // client allocator's count-prefixed array
    unsigned mBodySize = 0;
    unsigned mBodyHeld = 0;
};

}  // namespace Internal
}  // namespace Photon
}  // namespace ExitGames
