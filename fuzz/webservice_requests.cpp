// libs: ky_core
// The request reader of the loopback web service (tools/kywebservice, on the
// tests' loopback HTTP server): any bytes up to the end of their head either
// are refused without a throw or give a method and target without spaces
// and a body length of at most the server's limit.
#include "../tests/support/KyLoopbackHttpServer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 65536) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const size_t headerEnd = text.find("\r\n\r\n");
    if (headerEnd == std::string::npos) return 0;
    KyLoopbackHttpServer::Received r;
    size_t length = 0;
    if (!KyLoopbackHttpServer::parseHead(text, headerEnd, r, length)) return 0;
    if (r.method.empty() || r.target.empty() || r.method.find(' ') != std::string::npos) std::abort();
    if (length > KyLoopbackHttpServer::kMaxBody) std::abort();
    if (r.headers.size() + r.method.size() + r.target.size() > text.size()) std::abort();
    return 0;
}
