#pragma once
// The loopback server's reading of load-balancing operation requests, written
// apart from the client's request builders (the typed values are read by the
// client's shared value reader): the body (operation code, parameter count,
// key and typed value per parameter) is read whole, then checked against the
// operation's table of parameters: each key known for that operation, its
// value of the key's type, no key twice, the keys the operation needs
// present, and property tables keyed by strings or by the well-known byte
// keys only.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Common.h"

class KyNetLbRequest {
public:
    enum Result {
        DECODE_OK,
        DECODE_SHORT,              // the body ends inside its header
        DECODE_BAD_VALUE,          // a value does not read
        DECODE_TRAILING,           // bytes after the counted parameters
        DECODE_UNKNOWN_OPERATION,
        DECODE_UNKNOWN_PARAMETER,  // a key the operation does not take
        DECODE_WRONG_TYPE,
        DECODE_DUPLICATE,
        DECODE_MISSING,            // a key the operation needs is absent
        DECODE_BAD_PROPERTY_KEY,   // a property table with another kind of key
    };
    struct Parameter {
        uint8_t key = 0;
        ExitGames::Common::Object value;
    };

    // Reads a request body; out is complete only with DECODE_OK.
    static Result decode(const uint8_t* body, size_t size, KyNetLbRequest& out);

    // The value of key, or null.
    const ExitGames::Common::Object* find(uint8_t key) const;

    uint8_t operation = 0;
    std::vector<Parameter> parameters;  // in the order sent
};
