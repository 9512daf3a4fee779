#pragma once
// The load-balancing messages the loopback server's roles send: operation
// responses (F3 03: code, return code, debug message, parameters) and events
// (F3 04: code, parameters), with their parameters written by the client's
// shared value writer.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Common.h"

class KyNetLbMessage {
public:
    typedef std::vector<std::pair<uint8_t, ExitGames::Common::Object>> Parameters;

    // A value that does not write turns the answer into return code -2
    // without parameters.
    static std::vector<uint8_t> response(uint8_t code, int16_t returnCode, const std::string& debugMessage,
                                         const Parameters& parameters);
    static std::vector<uint8_t> event(uint8_t code, const Parameters& parameters);

    // Value helpers for the parameters.
    static ExitGames::Common::Object strings(const std::vector<std::string>& texts);
    static ExitGames::Common::Object ints(const std::vector<int>& values);
    static ExitGames::Common::Object bools(const std::vector<bool>& values);
    // The text of a string scalar; empty for anything else.
    static std::string text(const ExitGames::Common::Object* o);
};
