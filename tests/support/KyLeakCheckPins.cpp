// Under AddressSanitizer every test executable runs the leak check once every
// test has finished, before exit starts, so that a leak is reported against
// the tests rather than mixed with the GL drivers' tear-down at exit (the
// OpenGL device keeps the drivers loaded once it has asked for a context).
// Elsewhere this does nothing.
#include "KyLeakCheckSupport.h"

#include <gtest/gtest.h>

namespace {
class KyLeakCheckAfterTests : public testing::Environment {
public:
    void TearDown() override { KyLeakCheckSupport::checkLeaksNow(); }
};

[[maybe_unused]] testing::Environment* const g_leakCheck =
    testing::AddGlobalTestEnvironment(new KyLeakCheckAfterTests);
}  // namespace
