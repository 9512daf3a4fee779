/*
 * Converts between operation messages and their byte bodies: requests are written, responses and
 * events are read. All three bodies end in a 16-bit pair count followed by byte keys and values,
 * and both readers share one helper for that part. Failure is reported as false with nothing
 * rolled back, so outputs may then be partly filled.
 */
#include "OperationMessage.h"

namespace ExitGames {
namespace Photon {
namespace Internal {

using namespace Common;

namespace {

// count (i16) key/value pairs; false when one does not read.
bool operationMessageReadParameters(DeSerializer& reader, Hashtable& parameters) {
    uint16_t raw = 0;
    if (!reader.popShort(raw)) return false;
    // The count is signed: 0xFFFF becomes -1, the loop is skipped and the read succeeds with no
    // pairs added.
    const int count = int(int16_t(raw));
    for (int i = 0; i < count; ++i) {
        nByte key = 0;
        Object value;
        if (!reader.popByte(key) || !reader.popValue(value)) return false;
        parameters.put(makeByteKeyObject(key), value);
    }
    return true;
}

}  // namespace

bool OperationMessage::writeRequestBody(const OperationRequest& request, Serializer& out) {
    Helpers::SerializerImplementation& w = out.implementation();
    const Hashtable& table = request.getParameters().getHashtable();
    const unsigned int count = table.getSize();
    if (count > 0xFFFF) return false;
    w.ensureRoom(3);
    w.writeByte(request.getOperationCode());
    // High byte first: 300 pairs (0x012C) go out as 0x01, 0x2C.
    w.writeByte(nByte(count >> 8));
    w.writeByte(nByte(count));
    for (unsigned int i = 0; i < count; ++i) {
        // The parameter keys of a request are bytes, written bare.
        const Object& key = table.getKeyAt(i);
        // By now the header and earlier pairs are already in out, so after false the caller must
        // discard them.
        if (key.getType() != TypeCode::BYTE || key.getDimensions() != 0) return false;
        w.ensureRoom(1);
        w.writeByte(*static_cast<const nByte*>(key.getData()));
        if (!out.push(table.getValueAt(i), true)) return false;
    }
    return true;
}

bool OperationMessage::readResponseBody(const nByte* body, int size, nByte& operationCode, short& returnCode,
                                        JString& debugMessage, Hashtable& parameters) {
    DeSerializer reader(body, size);
    uint16_t code = 0;
    Object debug;
    if (!reader.popByte(operationCode) || !reader.popShort(code) || !reader.popValue(debug)) return false;
    returnCode = short(int16_t(code));
    // A debug value that isn't a single string, such as null, gives an empty message instead of
    // failing the read.
    debugMessage = debug.getType() == TypeCode::STRING && debug.getDimensions() == 0 ? debug.stringValue() : JString();
    return operationMessageReadParameters(reader, parameters);
}

bool OperationMessage::readEventBody(const nByte* body, int size, nByte& code, Hashtable& parameters) {
    DeSerializer reader(body, size);
    return reader.popByte(code) && operationMessageReadParameters(reader, parameters);
}

}  // namespace Internal
}  // namespace Photon
}  // namespace ExitGames
