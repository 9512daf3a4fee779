/*
 * Plays the client's side of the wire for the role tests. A test turns a code and its parameters
 * into a request body with lbRolesBody, gives it to a role, and reads the returned bytes with
 * lbRolesRead or lbEventRead. Parameter values go through the Photon Serializer and DeSerializer,
 * while the heads around them are written and read by hand. A malformed answer fails the running
 * test; a malformed event gives an empty one, which the caller has to notice.
 */
#pragma once
// Requests as a client writes them and answers and events as a client reads
// them, for the tests of the loopback server's load-balancing roles.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Common.h"
#include "DeSerializer.h"
#include "Serializer.h"

namespace KyNetLbTest {

using namespace ExitGames::Common;

typedef std::vector<std::pair<uint8_t, Object>> LbRolesParams;

// The body is the code, a two-byte count and then key and typed value for each parameter; code 229
// without parameters gives 229, 0, 0. The count's high byte is fixed at 0, so at most 255
// parameters fit.
inline std::vector<uint8_t> lbRolesBody(uint8_t code, const LbRolesParams& params) {
    std::vector<uint8_t> b = {code, 0, uint8_t(params.size())};
    Serializer s;
    for (const auto& p : params) {
        // The serializer is used again for each value; without the reset its data would still hold
        // the earlier ones.
        s.reset();
        EXPECT_TRUE(s.push(p.second));
        b.push_back(p.first);
        b.insert(b.end(), s.getData(), s.getData() + s.getSize());
    }
    return b;
}

// A response as the client reads it.
struct LbRolesAnswer {
    uint8_t code = 0;
    int returnCode = 0;
    std::string debug;
    std::map<uint8_t, Object> params;
    std::string text(uint8_t key) const {
        const auto it = params.find(key);
        return it == params.end() ? "" : ValueObject<JString>(it->second).getDataCopy().toUTF8().cstr();
    }
    std::vector<std::string> texts(uint8_t key) const {
        std::vector<std::string> v;
        const auto it = params.find(key);
        if (it == params.end()) return v;
        const ValueObject<JString*> array(it->second);
        const JString* s = array.getDataAddress();
        for (int i = 0; s && i < it->second.getSize(); ++i) v.push_back(s[i].toUTF8().cstr());
        return v;
    }
};

inline LbRolesAnswer lbRolesRead(const std::vector<uint8_t>& m) {
    LbRolesAnswer a;
    EXPECT_GE(m.size(), 8u);
    EXPECT_EQ(m[0], 0xF3);
    EXPECT_EQ(m[1], 3);
    a.code = m[2];
    // The cast keeps the sign: FF FD is 65533 as a plain number and -3 as int16_t.
    a.returnCode = int16_t(m[3] << 8 | m[4]);
    DeSerializer r(m.data() + 5, int(m.size() - 5));
    Object debug;
    EXPECT_TRUE(r.popValue(debug));
    if (debug.getType() == TypeCode::STRING) a.debug = ValueObject<JString>(debug).getDataCopy().toUTF8().cstr();
    nByte hi = 0, lo = 0;
    EXPECT_TRUE(r.popByte(hi) && r.popByte(lo));
    for (int i = 0; i < (hi << 8 | lo); ++i) {
        nByte key = 0;
        Object value;
        EXPECT_TRUE(r.popByte(key) && r.popValue(value));
        // A repeated key would overwrite the earlier value.
        a.params[key] = value;
    }
    return a;
}

// An event as the client reads it; code 0 and no parameters when it does not read.
struct LbEvent {
    uint8_t code = 0;
    uint8_t channel = 0;
    bool reliable = true;
    std::map<uint8_t, Object> params;
    // A missing key gives -1, so a test can tell it from a real 0.
    int number(uint8_t key) const {
        const auto it = params.find(key);
        return it == params.end() ? -1 : ValueObject<int>(it->second).getDataCopy();
    }
    Hashtable table(uint8_t key) const {
        const auto it = params.find(key);
        return it == params.end() ? Hashtable() : ValueObject<Hashtable>(it->second).getDataCopy();
    }
};

inline LbEvent lbEventRead(const std::vector<uint8_t>& m) {
    LbEvent e;
    if (m.size() < 5 || m[0] != 0xF3 || m[1] != 4) return e;
    DeSerializer r(m.data() + 5, int(m.size() - 5));
    for (int i = 0; i < (m[3] << 8 | m[4]); ++i) {
        nByte key = 0;
        Object value;
        if (!r.popByte(key) || !r.popValue(value)) return LbEvent();
        e.params[key] = value;
    }
    // Set last, and a failed read returns a new LbEvent, so a half-read event never gets out.
    // Channel and reliability keep their defaults, as they are not in these bytes.
    e.code = m[2];
    return e;
}

}  // namespace KyNetLbTest
