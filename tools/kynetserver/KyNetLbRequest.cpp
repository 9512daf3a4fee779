/*
 * Decodes a client's operation request and checks it strictly against a table of known operations.
 * The body is an operation code, a 16-bit parameter count and then a key byte and a value for each
 * parameter. decode() finds the operation's entry, checks each parameter as it is read, and
 * afterwards looks for leftover bytes and missing keys. A rejected request can leave out partly
 * filled, so its contents count only after DECODE_OK.
 */
#include "KyNetLbRequest.h"

#include <algorithm>
#include <initializer_list>

#include "DeSerializer.h"

using namespace ExitGames::Common;

namespace {

// What a parameter holds: a scalar of a type code, a one-dimensional array of
// one ('b' arrays are the byte arrays), or anything.
struct KyNetLbValue {
    // 0 accepts a value of any type or dimension, and array is then not looked at.
    uint8_t type;
    bool array;
};
constexpr KyNetLbValue kLbAny = {0, false};
constexpr KyNetLbValue kLbByte = {TypeCode::BYTE, false};
constexpr KyNetLbValue kLbBool = {TypeCode::BOOLEAN, false};
constexpr KyNetLbValue kLbInt = {TypeCode::INTEGER, false};
constexpr KyNetLbValue kLbString = {TypeCode::STRING, false};
constexpr KyNetLbValue kLbTable = {TypeCode::HASHTABLE, false};
constexpr KyNetLbValue kLbDictionary = {TypeCode::DICTIONARY, false};
constexpr KyNetLbValue kLbBytes = {TypeCode::BYTE, true};
constexpr KyNetLbValue kLbInts = {TypeCode::INTEGER, true};
constexpr KyNetLbValue kLbStrings = {TypeCode::STRING, true};

struct KyNetLbKey {
    uint8_t key;
    KyNetLbValue value;
    bool needed;
};

// An initializer_list does not own its elements. They live as long as the table because the lists
// are written directly in its static initializer; a list assigned later from a temporary would
// dangle.
struct KyNetLbOperation {
    uint8_t code;
    std::initializer_list<KyNetLbKey> keys;
};

// Room creation parameters, shared by create and join.
#define KY_LB_ROOM_CREATION                                                                                   \
    {249, kLbTable, false}, {250, kLbBool, true}, {248, kLbTable, false}, {241, kLbBool, false},              \
        {213, kLbString, false}, {212, kLbByte, false}, {235, kLbInt, false}, {236, kLbInt, false},           \
        {232, kLbBool, false}
#define KY_LB_AUTHENTICATION_FIELDS                                                                               \
    {210, kLbString, false}, {225, kLbString, false}, {217, kLbByte, false}, {216, kLbString, false},            \
        {214, kLbBytes, false}

// The order of entries does not matter, since decode() looks them up by code. A key's type belongs
// to its operation: 213 is a string in 229 but an array of strings in 221.
const KyNetLbOperation kLbOperations[] = {
    {229, {{213, kLbString, false}, {212, kLbByte, false}}},
    {228, {}},
    {227, {KY_LB_ROOM_CREATION, {255, kLbString, false}}},
    {226, {KY_LB_ROOM_CREATION, {255, kLbString, true}, {215, kLbByte, false}, {254, kLbInt, false}, {205, kLbInt, false}}},
    {225, {{248, kLbTable, false}, {223, kLbByte, false}, {213, kLbString, false}, {212, kLbByte, false}, {245, kLbString, false}}},
    {254, {{233, kLbBool, false}}},
    {253, {{245, kLbAny, false}, {244, kLbByte, false}, {247, kLbByte, false}, {252, kLbInts, false},
           {246, kLbByte, false}, {240, kLbByte, false}, {234, kLbBool, false}, {205, kLbInt, false}}},
    {230, {{211, kLbBool, false}, {221, kLbString, false}, {224, kLbString, false}, {220, kLbString, false},
           KY_LB_AUTHENTICATION_FIELDS}},
    {231, {{224, kLbString, true}, {220, kLbString, true}, KY_LB_AUTHENTICATION_FIELDS, {194, kLbDictionary, false},
           {193, kLbByte, true}, {195, kLbByte, true}}},
    {222, {{1, kLbStrings, true}}},
    {221, {{213, kLbStrings, false}, {212, kLbBytes, false}}},
    {248, {{239, kLbBytes, false}, {238, kLbBytes, false}}},
    {219, {{209, kLbString, true}, {208, kLbAny, false}}},
    {220, {{224, kLbString, true}}},
    {252, {{251, kLbTable, true}, {254, kLbInt, false}, {234, kLbBool, false}, {250, kLbBool, false}}},
};

#undef KY_LB_ROOM_CREATION
#undef KY_LB_AUTHENTICATION_FIELDS

// The dimensions must match exactly, so an array is refused where a scalar is expected, and so is
// an array of arrays where a plain one is.
bool kyNetLbHolds(const Object& o, const KyNetLbValue& v) {
    if (!v.type) return true;
    return o.getType() == v.type && o.getDimensions() == (v.array ? 1u : 0u);
}

// Room (248) and player (249) property tables: string keys, or the byte keys
// the protocol names for them.
bool kyNetLbPropertyKeys(const Object& table, std::initializer_list<uint8_t> byteKeys) {
    // The cast relies on decode() having checked the type first. Each operation that lists 248 or
    // 249 declares it as a table, and a new entry must do the same.
    const Hashtable& h = *static_cast<const Hashtable*>(table.getData());
    for (unsigned i = 0; i < h.getSize(); ++i) {
        const Object& k = h.getKeys()[i];
        if (k.getDimensions() != 0) return false;
        if (k.getType() == TypeCode::STRING) continue;
        // The type is tested before the key is read as a byte.
        if (k.getType() != TypeCode::BYTE ||
            std::find(byteKeys.begin(), byteKeys.end(), *static_cast<const uint8_t*>(k.getData())) == byteKeys.end())
            return false;
    }
    return true;
}

}  // namespace

// The pointer leads into the parameters vector, so it is valid only until that vector changes.
const Object* KyNetLbRequest::find(uint8_t key) const {
    for (const Parameter& p : parameters)
        if (p.key == key) return &p.value;
    return nullptr;
}

KyNetLbRequest::Result KyNetLbRequest::decode(const uint8_t* body, size_t size, KyNetLbRequest& out) {
    out = KyNetLbRequest();
    // Three bytes are the operation code and the count. The upper limit is there because the
    // reader takes its length as an int.
    if (!body || size < 3 || size > 0x7FFFFFFF) return DECODE_SHORT;
    const KyNetLbOperation* operation = nullptr;
    for (const KyNetLbOperation& o : kLbOperations)
        if (o.code == body[0]) operation = &o;
    if (!operation) return DECODE_UNKNOWN_OPERATION;
    out.operation = body[0];
    // High byte first: 01 02 means 258 parameters.
    const unsigned count = unsigned(body[1]) << 8 | body[2];
    DeSerializer reader(body + 3, int(size - 3));
    for (unsigned i = 0; i < count; ++i) {
        Parameter p;
        // A count larger than the data holds ends here, when the reader runs out of bytes.
        if (!reader.popByte(p.key) || !reader.popValue(p.value)) return DECODE_BAD_VALUE;
        const KyNetLbKey* known = nullptr;
        for (const KyNetLbKey& k : operation->keys)
            if (k.key == p.key) known = &k;
        if (!known) return DECODE_UNKNOWN_PARAMETER;
        if (!kyNetLbHolds(p.value, known->value)) return DECODE_WRONG_TYPE;
        // The parameter is added only at the end of the loop body, so a match here is an earlier
        // one with the same key.
        if (out.find(p.key)) return DECODE_DUPLICATE;
        if (p.key == 248 && !kyNetLbPropertyKeys(p.value, {255, 254, 253, 250}))
            return DECODE_BAD_PROPERTY_KEY;
        if (p.key == 249 && !kyNetLbPropertyKeys(p.value, {255, 254})) return DECODE_BAD_PROPERTY_KEY;
        out.parameters.push_back(std::move(p));
    }
    // The reader's position plus one is taken as the number of bytes read after the header.
    // Anything left behind the last counted parameter rejects the request.
    if (size_t(reader.getPosition() + 1) != size - 3) return DECODE_TRAILING;
    // Checked only once all parameters are in, so they may arrive in any order.
    for (const KyNetLbKey& k : operation->keys)
        if (k.needed && !out.find(k.key)) return DECODE_MISSING;
    // An authentication carries a secret, or the application's id and version.
    if (out.operation == 230 && !out.find(221) && !(out.find(224) && out.find(220))) return DECODE_MISSING;
    // An event has a code, or is a cache slice operation.
    if (out.operation == 253 && !out.find(244) && !out.find(247)) return DECODE_MISSING;
    return DECODE_OK;
}
