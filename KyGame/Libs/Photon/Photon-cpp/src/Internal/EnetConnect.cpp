#include "EnetConnect.h"

#include <linux/sockios.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/time.h>

#include <algorithm>
#include <cstdint>

namespace ExitGames {
namespace Photon {
namespace Internal {

using namespace Common::MemoryManagement;

int EnetConnect::createSocket() { return openSocket(SOCK_DGRAM, IPPROTO_UDP); }

int EnetConnect::receive(Common::nByte*& bytes, int& count) {
    bytes = allocateArray<Common::nByte>(kDatagramSize);
    const int rc = receiveBytes(bytes, kDatagramSize, count);
    setReceivedAge(rc == RESULT_OK ? receivedAge() : 0);
    if (rc != RESULT_OK || count == 0) {
        deallocateArray(bytes);
        bytes = nullptr;
    }
    return rc;
}

int EnetConnect::receivedAge() const {
    // The kernel's arrival time of the datagram just read against the same
    // wall clock now; a clock stepped in between gives 0 or a cut value.
    timeval arrived{}, now{};
    if (::ioctl(socketDescriptor(), SIOCGSTAMP, &arrived) != 0 || ::gettimeofday(&now, nullptr) != 0) return 0;
    const int64_t age = (int64_t(now.tv_sec) - int64_t(arrived.tv_sec)) * 1000 +
                        (int64_t(now.tv_usec) - int64_t(arrived.tv_usec)) / 1000;
    return int(std::clamp<int64_t>(age, 0, kMaxReceivedAge));
}

}  // namespace Internal
}  // namespace Photon
}  // namespace ExitGames
