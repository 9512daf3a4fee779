/*
 * Prepares messages in one reused outgoing buffer, so each beginMessage discards whatever the
 * previous message left there.
 */
#include "KyDevHostComm.h"

KyDevHostComm::KyDevHostComm() {
    m_outgoing.reserve(8);
    m_incoming.reserve(8);
}

bool KyDevHostComm::init(const std::string&) { return true; }

KyBinaryDataWriter KyDevHostComm::beginMessage(const char* type) {
    m_outgoing.clear();
    KyBinaryDataWriter writer(&m_outgoing);
    writer.writeString(type ? type : "");
    return writer;
}
