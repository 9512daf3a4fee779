#pragma once
// Sockets on POSIX need no start-up or clean-up: init succeeds and release
// does nothing, so the component only holds its place in the start-up list.
#include "KyNet.h"

class KyPosixNet final : public KySystemComponentT<KyPosixNet, KyNet> {
public:
    static constexpr const char* kComponentName = "KyPosixNet";
};
