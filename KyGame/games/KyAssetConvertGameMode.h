#pragma once
// "AssetConvert": rewrites the recorded boat runs stored as generic assets
// in the current recording format, one file a frame, then rests in
// "Result". A file that fails to convert also ends the walk in "Result".
#include "KyAssetGameMode.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class KyAssetConvertGameMode : public KyAssetGameMode {
public:
    static const KyTypeRecord kTypeRecord;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    std::string tick(float dt) override;

    // A version-1 recording (header version byte, header with six colour
    // words, frame version byte, frame count, 22-byte frames, event length
    // and events) in the version-2 layout (three colours, 25-byte frames
    // with zero stunt angles), by the recording format's own reader and
    // writer. False, out untouched, for anything else, for data that ends
    // early or carries bytes after the events, and for an event stream
    // whose events run past its end.
    static bool convertRecording(const uint8_t* data, size_t size, std::vector<uint8_t>& out);
    // Loads, converts and saves back one file below the file root.
    static bool convertFile(const std::string& name);
};
