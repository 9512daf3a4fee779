// libs: ky_ghost_recording
// Recorded boat runs as they arrive from other players: any bytes are either
// refused (an empty run) or read within their end, and a run that was read
// writes back into a blob that reads again to the same frame and event count.
#include "KyGhostBlob.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KyGhostBlob blob;
    if (!blob.read(data, size)) {
        if (!blob.frames.empty() || !blob.events.empty()) std::abort();
        return 0;
    }
    KyArray<uint8_t> bytes;
    blob.write(bytes);
    KyGhostBlob again;
    if (!again.read(bytes.data(), size_t(bytes.size()))) std::abort();
    if (again.frames.size() != blob.frames.size() || again.events.size() != blob.events.size()) std::abort();
    return 0;
}
