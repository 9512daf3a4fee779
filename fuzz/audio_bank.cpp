// libs: ky_platform
// Sound banks and strings banks as the audio layer reads them from memory.
#include "KyAudioBankData.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KyAudioBankData bank;
    std::string error;
    bank.parse(data, uint32_t(size), true, error);
    std::vector<std::string> strings;
    KyAudioBankData::parseStrings(data, uint32_t(size), strings, error);
    return 0;
}
