// libs: ky_platform
// Request URLs, some of which come from web-service replies: any bytes split
// or fail cleanly, and a split URL rebuilds into one that splits the same.
#include "KyCurlHttpClient.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string url(reinterpret_cast<const char*>(data), size);
    KyCurlHttpClient::Target target;
    if (!KyCurlHttpClient::splitUrl(url, target)) return 0;
    KyCurlHttpClient::Target again;
    if (!KyCurlHttpClient::splitUrl(target.transferUrl(), again)) std::abort();
    if (again.host != target.host || again.port != target.port || again.object != target.object) std::abort();
    return 0;
}
