#include "KyHttpRequest.h"

KyHttpRequest::~KyHttpRequest() = default;

void KyHttpRequest::release() {
    if (m_refCount.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}
