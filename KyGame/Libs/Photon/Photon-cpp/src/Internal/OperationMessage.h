#pragma once
// The operation message, the unit both transports carry: 0xF3, the message
// type (bit 0x80 when the body is encrypted), then the body. Bodies (all
// numbers big-endian):
//   request   op code (1), parameter count (u16), per parameter: key (1), typed value
//   response  op code (1), return code (i16), typed debug message, count (i16), parameters
//   event     event code (1), count (i16), parameters
// A negative count reads no parameters. The readers are bounded by the body's
// length: a body shorter than its fields does not read.
#include "Common.h"
#include "OperationRequest.h"

namespace ExitGames {
namespace Photon {
namespace Internal {

class OperationMessage {
public:
    static constexpr Common::nByte kMagic = 0xF3;
    static constexpr Common::nByte kEncryptedFlag = 0x80;
    static constexpr int kHeaderSize = 2;

    enum Type : Common::nByte {
        TYPE_INIT = 0,
        TYPE_INIT_RESPONSE = 1,
        TYPE_OPERATION = 2,
        TYPE_RESPONSE = 3,
        TYPE_EVENT = 4,
        TYPE_INTERNAL_OPERATION = 6,
        TYPE_INTERNAL_RESPONSE = 7,
    };

    // The request body appended to out; false when a value cannot be written
    // (out then holds a part of it and is to be thrown away).
    static bool writeRequestBody(const OperationRequest& request, Common::Serializer& out);

    // The fields of a response body; false when the body does not read.
    static bool readResponseBody(const Common::nByte* body, int size, Common::nByte& operationCode, short& returnCode,
                                 Common::JString& debugMessage, Common::Hashtable& parameters);
    // The fields of an event body, keys as byte Objects in the order read.
    static bool readEventBody(const Common::nByte* body, int size, Common::nByte& code, Common::Hashtable& parameters);
};

}  // namespace Internal
}  // namespace Photon
}  // namespace ExitGames
