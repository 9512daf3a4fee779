#include "KyThreadCheck.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

void KyThreadCheck::fail(const char* what, const char* function, std::thread::id owner) {
    // Straight to standard error, not through the log: the log's listeners
    // may themselves be tied to the owning thread.
    std::ostringstream caller, ownerText;
    caller << std::this_thread::get_id();
    ownerText << owner;
    std::fprintf(stderr,
                 "Thread check failed: %s::%s called on thread %s, but the object belongs to thread %s. "
                 "Call it from its owning thread, or hand the object over first (KyThreadCheck::rebind).\n",
                 what, function, caller.str().c_str(), ownerText.str().c_str());
    std::fflush(stderr);
    std::abort();
}
