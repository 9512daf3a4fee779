#pragma once
// The connection to a development host, created only when the start-up
// parameter "Host" names one. No transport exists on this platform: a
// message is prepared in the outgoing buffer and never sent, and nothing is
// ever received. The asset factory prepares its bake requests here.
// Main thread only.
#include "KyArray.h"
#include "KyBinaryDataWriter.h"
#include "KySystemComponent.h"

#include <string>

class KyDevHostComm final : public KySystemComponentT<KyDevHostComm> {
public:
    static constexpr const char* kComponentName = "KyDevHostComm";

    KyDevHostComm();
    // Receives the host text and keeps nothing of it: there is no transport
    // to connect.
    bool init(const std::string& host);

    // Empties the outgoing buffer, writes the message type (zero-terminated)
    // and answers a writer for the rest of the message.
    KyBinaryDataWriter beginMessage(const char* type);

    const KyArray<uint8_t>& getOutgoing() const { return m_outgoing; }
    const KyArray<uint8_t>& getIncoming() const { return m_incoming; }

private:
    std::string m_host;
    KyArray<uint8_t> m_outgoing;
    KyArray<uint8_t> m_incoming;
};
