/*
 * Counts the program's network users and each connection's references with atomics, so both counts
 * may change from several threads without a lock.
 */
#include "PhotonConnect.h"

namespace ExitGames {
namespace Photon {
namespace Internal {

namespace {
std::atomic<int> gPhotonNetUsers{0};
}  // namespace

int photonNetAcquire() {
    // A failed exchange reloads n, so the limit is tested again on the fresh value before each
    // retry.
    int n = gPhotonNetUsers.load(std::memory_order_relaxed);
    do {
        if (n >= 0xFFFF) return -2;
    } while (!gPhotonNetUsers.compare_exchange_weak(n, n + 1, std::memory_order_acq_rel));
    return 0;
}

void photonNetRelease() {
    int n = gPhotonNetUsers.load(std::memory_order_relaxed);
    do {
        // A release without a matching acquire leaves the count at zero.
        if (n <= 0) return;
    } while (!gPhotonNetUsers.compare_exchange_weak(n, n - 1, std::memory_order_acq_rel));
}

int photonNetUseCount() { return gPhotonNetUsers.load(std::memory_order_acquire); }

PhotonConnect::PhotonConnect(PhotonConnectListener* listener)
    : mpListener(listener), mState(STATE_IDLE), mRefCount(1) {}

void PhotonConnect::addRef() { mRefCount.fetch_add(1, std::memory_order_relaxed); }

void PhotonConnect::release() {
    // Acquire-release ordering lets the deleting thread see the writes other holders made before
    // their release.
    if (mRefCount.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

void* PhotonConnect::operator new(size_t size) { return Common::MemoryManagement::photonAllocate(size); }

void PhotonConnect::operator delete(void* p) { Common::MemoryManagement::photonDeallocate(p); }

}  // namespace Internal
}  // namespace Photon
}  // namespace ExitGames
