#pragma once
// What the loopback server does with one operation message of a client,
// whatever transport brought it (0xF3, type, body):
//   type 0     the init request, answered with the init response "F3 01";
//   type 6     internal operation 0, the key exchange: parameter 1 is the
//              client's public key (a byte array); answered with type 7,
//              return code 0 and parameter 1 the server's public key, or
//              return code -1 when the key is missing or unusable. The agreed
//              key then opens the client's encrypted bodies;
//   type 2     an operation request, and type 0x82 the same with its body
//              encrypted under the agreed key (AES-256-CBC, zero IV): the
//              answer to an encrypted request is encrypted (type 0x83).
// Operation requests:
//   kOpEcho        a response of the same code, return code 0, no debug
//                  message and the request's parameters;
//   kOpDisconnect  parameter 1 (a byte) is the reason the server ends the
//                  connection with;
//   kOpSilence     the server stops answering that client;
//   any other code a response with return code -2 (invalid operation),
//                  unless the server's load-balancing role serves it.
// An encrypted body without an agreed key, or one that does not decrypt, is
// dropped.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "KyNetLbRoles.h"

class KyNetServerOperations {
public:
    static constexpr uint8_t kOpEcho = 1;
    static constexpr uint8_t kOpDisconnect = 2;
    static constexpr uint8_t kOpSilence = 3;
    static constexpr int16_t kReturnInvalidOperation = -2;
    static constexpr int16_t kReturnFailed = -1;
    static constexpr uint8_t kDefaultReason = 1;  // the server's logic

    typedef std::function<void(const std::string& line)> LogFunction;

    // What the server holds of one client between its messages.
    struct Client {
        std::vector<uint8_t> payloadKey;  // empty until a key exchange
        KyNetLbRoles::Member member;       // what a load-balancing role knows of it
        ~Client();
    };
    enum Action {
        ACTION_NONE,
        ACTION_REPLY,       // send reply on the request's channel, with its reliability
        ACTION_DISCONNECT,  // end the connection with reason
        ACTION_SILENCE,     // answer nothing from now on
    };
    struct Outcome {
        Action action = ACTION_NONE;
        std::vector<uint8_t> reply;
        uint8_t reason = kDefaultReason;
        std::vector<std::vector<uint8_t>> events;  // sent reliably on channel 0 after the reply
    };

    // Given roles, the load-balancing operations they serve are answered by
    // them; channel and reliable are those the message came with. An
    // operation the role does not answer (a raised event) gives ACTION_NONE.
    static Outcome handle(const std::vector<uint8_t>& message, Client& client, const LogFunction& log,
                          KyNetLbRoles* roles = nullptr, uint8_t channel = 0, bool reliable = true);
};
