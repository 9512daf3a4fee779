#include "EnetConnect.h"

#include <netinet/in.h>

namespace ExitGames {
namespace Photon {
namespace Internal {

using namespace Common::MemoryManagement;

int EnetConnect::createSocket() { return openSocket(SOCK_DGRAM, IPPROTO_UDP); }

int EnetConnect::receive(Common::nByte*& bytes, int& count) {
    bytes = allocateArray<Common::nByte>(kDatagramSize);
    const int rc = receiveBytes(bytes, kDatagramSize, count);
    if (rc != RESULT_OK || count == 0) {
        deallocateArray(bytes);
        bytes = nullptr;
    }
    return rc;
}

}  // namespace Internal
}  // namespace Photon
}  // namespace ExitGames
