/*
 * Maps a status code to its name through a switch generated from the code list; an unlisted code
 * gives null.
 */
#include "StatusCode.h"

namespace ExitGames {
namespace Photon {
namespace StatusCode {

const char* name(int statusCode) {
    switch (statusCode) {
#define EG_PHOTON_STATUS_NAME(n, code) \
    case code: return #n;
        EG_PHOTON_STATUS_CODES(EG_PHOTON_STATUS_NAME)
#undef EG_PHOTON_STATUS_NAME
    default: return nullptr;
    }
}

}  // namespace StatusCode
}  // namespace Photon
}  // namespace ExitGames
