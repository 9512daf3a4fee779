/*
 * Builds operation responses and events as byte vectors: a short header, then a parameter table of
 * a 16-bit count and one key byte plus serialized value per entry. Both kinds share one table
 * writer, which can stop halfway, so each caller replaces a failed table with a valid empty one.
 * The remaining functions turn vectors into parameter values and read a string value back.
 */
#include "KyNetLbMessage.h"

#include <memory>

#include "Serializer.h"

using namespace ExitGames::Common;

namespace {

constexpr uint8_t kLbMessageMagic = 0xF3;
constexpr uint8_t kLbMessageResponse = 3;
constexpr uint8_t kLbMessageEvent = 4;
constexpr int16_t kLbMessageInvalidOperation = -2;

// On false, out may already hold the count and some entries, so the caller must drop what was
// added.
bool kyLbMessageWrite(std::vector<uint8_t>& out, const KyNetLbMessage::Parameters& parameters) {
    if (parameters.size() > 0x7FFF) return false;
    const uint16_t n = uint16_t(parameters.size());
    // High byte first: 300 entries are written as 01 2C.
    out.push_back(uint8_t(n >> 8));
    out.push_back(uint8_t(n));
    Serializer s;
    for (const auto& p : parameters) {
        // Without the reset, each entry would repeat the values before it.
        s.reset();
        if (!s.push(p.second)) return false;
        out.push_back(p.first);
        out.insert(out.end(), s.getData(), s.getData() + s.getSize());
    }
    return true;
}

}  // namespace

std::vector<uint8_t> KyNetLbMessage::response(uint8_t code, int16_t returnCode, const std::string& debugMessage,
                                              const Parameters& parameters) {
    std::vector<uint8_t> r = {kLbMessageMagic, kLbMessageResponse, code, uint8_t(uint16_t(returnCode) >> 8),
                              uint8_t(returnCode)};
    Serializer s;
    if (debugMessage.empty() || !s.push(makeStringObject(debugMessage.c_str()))) {
        r.push_back('*');
    } else {
        r.insert(r.end(), s.getData(), s.getData() + s.getSize());
    }
    // The second call has no parameters to fail on, so the recursion ends there.
    if (!kyLbMessageWrite(r, parameters)) return response(code, kLbMessageInvalidOperation, "", {});
    return r;
}

std::vector<uint8_t> KyNetLbMessage::event(uint8_t code, const Parameters& parameters) {
    std::vector<uint8_t> r = {kLbMessageMagic, kLbMessageEvent, code};
    if (!kyLbMessageWrite(r, parameters)) {
        // Keeps the three header bytes and writes a count of 0.
        r.resize(3);
        r.insert(r.end(), {0, 0});
    }
    return r;
}

Object KyNetLbMessage::strings(const std::vector<std::string>& texts) {
    std::vector<JString> a;
    for (const std::string& t : texts) a.emplace_back(t.c_str());
    return Object(a.empty() ? nullptr : a.data(), TypeCode::STRING, 0, int(a.size()), true);
}

Object KyNetLbMessage::ints(const std::vector<int>& values) {
    return Object(values.empty() ? nullptr : values.data(), TypeCode::INTEGER, 0, int(values.size()), true);
}

Object KyNetLbMessage::bools(const std::vector<bool>& values) {
    // std::vector<bool> has no plain bool array to point at, so the values are copied out first.
    std::unique_ptr<bool[]> a(new bool[values.size() ? values.size() : 1]);
    for (size_t i = 0; i < values.size(); ++i) a[i] = values[i];
    return Object(values.empty() ? nullptr : a.get(), TypeCode::BOOLEAN, 0, int(values.size()), true);
}

std::string KyNetLbMessage::text(const Object* o) {
    if (!o || o->getType() != TypeCode::STRING || o->getDimensions() || !o->getData()) return std::string();
    return static_cast<const JString*>(o->getData())->toUTF8().cstr();
}
