// libs: ky_career ky_ghost_recording
// The web service's answer to a title-storage load, as the title storage
// reads it and the challenge then hands it to the ghost reader: any bytes are
// "NotFound", a failure with no bytes, or decoded bytes; those are another
// player's recorded run, which either reads within its end or is refused.
// A save answer counts as stored only when it is exactly "true".
#include "KyGenericTitleStorageManager.h"
#include "KyGhostBlob.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    KyArray<uint8_t> bytes;
    const int32_t result = KyGenericTitleStorageManager::readLoadAnswer(text, bytes);
    if (result != KyTitleStorageManager::kSuccess && bytes.size() != 0) std::abort();
    if (result == KyTitleStorageManager::kNotFound && text != "NotFound") std::abort();
    if (result == KyTitleStorageManager::kSuccess) {
        KyGhostBlob blob;
        blob.read(bytes.data(), size_t(bytes.size()));
    }
    if (KyGenericTitleStorageManager::readSaveAnswer(text) != (text == "true")) std::abort();
    return 0;
}
