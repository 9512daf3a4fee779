#pragma once
// The status codes a peer hands to PhotonListener::onStatusChanged.
#include "Common.h"

namespace ExitGames {
namespace Photon {

// X(name, code): the one list of codes; the game's string ids are
// "Photon_Error_" followed by the name.
#define EG_PHOTON_STATUS_CODES(X)               \
    X(EXCEPTION_ON_CONNECT, 1023)               \
    X(CONNECT, 1024)                            \
    X(DISCONNECT, 1025)                         \
    X(EXCEPTION, 1026)                          \
    X(QUEUE_OUTGOING_RELIABLE_WARNING, 1027)    \
    X(QUEUE_OUTGOING_UNRELIABLE_WARNING, 1029)  \
    X(SEND_ERROR, 1030)                         \
    X(QUEUE_OUTGOING_ACKS_WARNING, 1031)        \
    X(QUEUE_INCOMING_RELIABLE_WARNING, 1033)    \
    X(QUEUE_INCOMING_UNRELIABLE_WARNING, 1035)  \
    X(QUEUE_SENT_WARNING, 1037)                 \
    X(INTERNAL_RECEIVE_EXCEPTION, 1039)         \
    X(TIMEOUT_DISCONNECT, 1040)                 \
    X(DISCONNECT_BY_SERVER, 1041)               \
    X(DISCONNECT_BY_SERVER_USER_LIMIT, 1042)    \
    X(DISCONNECT_BY_SERVER_LOGIC, 1043)         \
    X(ENCRYPTION_ESTABLISHED, 1048)             \
    X(ENCRYPTION_FAILED_TO_ESTABLISH, 1049)

namespace StatusCode {
#define EG_PHOTON_STATUS_ENUM(name, code) name = code,
enum StatusCode : int { EG_PHOTON_STATUS_CODES(EG_PHOTON_STATUS_ENUM) };
#undef EG_PHOTON_STATUS_ENUM

// The name of a code ("TIMEOUT_DISCONNECT"), or null for a number that is no
// status code.
const char* name(int statusCode);
}  // namespace StatusCode

}  // namespace Photon
}  // namespace ExitGames
