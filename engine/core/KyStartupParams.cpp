/*
 * Looks up launch options by exact name and provides the two program-wide instances, each built
 * when its current() is first called.
 */
#include "KyStartupParams.h"

bool KyLaunchOptions::lookup(const char* name, std::string& out) const {
    auto it = m_options.find(name);
    if (it == m_options.end()) return false;
    out = it->second;
    return true;
}

KyLaunchOptions& KyLaunchOptions::current() {
    static KyLaunchOptions options;
    return options;
}

KyStartupParams& KyStartupParams::current() {
    static KyStartupParams params;
    return params;
}
