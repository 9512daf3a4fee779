/*
 * Runs a function on a new detached thread, passing function and argument in a heap record.
 * Nothing can join the thread, so the argument must stay valid as long as the function uses it.
 */
#include "Thread.h"

#include <thread>

#include "MemoryManagement.h"

namespace ExitGames {
namespace Common {

namespace {
struct PhotonThreadRecord {
    void (*function)(void*);
    void* argument;
};
}  // namespace

void photonStartThread(void (*function)(void*), void* argument) {
    if (!function) return;
    PhotonThreadRecord* record = MemoryManagement::allocateObject<PhotonThreadRecord>(PhotonThreadRecord{function, argument});
    std::thread([record] {
        PhotonThreadRecord r = *record;
        // The thread owns its record.
        MemoryManagement::deallocateObject(record);
        r.function(r.argument);
    }).detach();
}

}  // namespace Common
}  // namespace ExitGames
