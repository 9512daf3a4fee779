/*
 * Runs the stored handler, tested first because calling an empty std::function throws.
 */
#include "KyScriptInputPlug.h"

KyRetVal KyScriptInputPlug::execute(const KyParams& params) {
    return m_handler ? m_handler(params) : KyRetVal::none();
}
