// libs: ky_photon_common
// Typed values received from the network: any bytes must read or fail cleanly;
// what reads must write back, and those bytes must read again to the same
// value (compared by its bytes written once more, so floats count by their bits).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Common.h"

using namespace ExitGames::Common;

namespace {

// One registered custom type (code 1, one to eight bytes) so that custom values
// and arrays of them read and write; other codes stay unregistered.
class PhotonFuzzBlob : public CustomTypeBase {
public:
    nByte bytes[8] = {};
    int count = 1;
    bool compare(const CustomTypeBase& other) const override {
        const PhotonFuzzBlob& o = static_cast<const PhotonFuzzBlob&>(other);
        return count == o.count && std::memcmp(bytes, o.bytes, size_t(count)) == 0;
    }
    JString& toString(JString& retStr, bool) const override { return retStr.append(count); }
    int serialize(nByte* buffer) const {
        if (buffer) std::memcpy(buffer, bytes, size_t(count));
        return count;
    }
    bool deserialize(const nByte* data, int length) {
        if (length < 1 || length > 8) return false;
        std::memcpy(bytes, data, size_t(length));
        count = length;
        return true;
    }
};

const bool gPhotonFuzzBlobRegistered = [] {
    static const CustomTypeHandlerFor<PhotonFuzzBlob> handler;
    CustomTypeBase::registerType(1, &handler);
    return true;
}();

void photonValuesRoundTrip(const uint8_t* data, size_t size) {
    DeSerializer reader(data, int(size));
    Object value = makeIntObject(12345);
    if (!reader.popValue(value)) {
        // A value that does not read leaves the target as it was.
        if (value.intValue() != 12345 || reader.getPosition() != -1) std::abort();
        return;
    }
    if (reader.getPosition() + 1 > int(size)) std::abort();

    Serializer first;
    if (!first.push(value)) std::abort();
    if (first.implementation().sizeOfValue(value, true) != first.getSize()) std::abort();

    DeSerializer again(first.getData(), first.getSize());
    Object second;
    if (!again.popValue(second) || again.getPosition() + 1 != first.getSize()) std::abort();
    Serializer written;
    if (!written.push(second) || written.getSize() != first.getSize() ||
        std::memcmp(written.getData(), first.getData(), size_t(first.getSize())) != 0)
        std::abort();

    // Copies, comparison and text forms walk the same structure.
    const Object copy = value;
    (void)(copy == value);
    JString text;
    value.toString(text, true);
    JString listed;
    reader.toString(listed, true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 65536) return 0;
    const uint64_t liveBefore = MemoryManagement::photonLiveAllocations();
    photonValuesRoundTrip(data, size);
    if (MemoryManagement::photonLiveAllocations() != liveBefore) std::abort();
    return 0;
}
