/*
 * Turns an integer header value into text for the client's own setHeader.
 */
#include "KyHttpClient.h"

void KyHttpClient::setHeaderInt(KyHttpRequest* request, const char* name, int32_t value) {
    setHeader(request, name, std::to_string(value).c_str());
}
