#include "KyScriptOutputPlug.h"

KyRetVal KyScriptOutputPlug::execute(const KyParams& params) {
    // A handler may destroy the entity that owns this plug; the plug itself
    // stays alive until the firing is over.
    addRef();
    KyRetVal result;
    if (getReturnType() != kReturnNone) {
        if (!m_connections.empty()) result = m_connections.front()->execute(params);
    } else {
        // By index, re-reading the count: handlers may connect or disconnect.
        for (size_t i = 0; i < m_connections.size(); ++i) m_connections[i]->execute(params);
    }
    removeRef();
    return result;
}
