/*
 * Gives every operation a buffer of its own: construction and assignment allocate a block and copy
 * into it, and the destructor frees it. A null or empty source leaves a null pointer and size 0.
 */
#include "TcpOperation.h"

namespace ExitGames {
namespace Photon {
namespace Internal {

using namespace Common;
using namespace Common::MemoryManagement;

TcpOperation::TcpOperation(const nByte* bytes, unsigned size) : mSize(bytes ? size : 0) {
    if (!mSize) return;
    mpBytes = allocateArray<nByte>(mSize);
    for (unsigned i = 0; i < mSize; ++i) mpBytes[i] = bytes[i];
}

// The member initialisers have already set mpBytes to null, so the assignment finds no old block.
TcpOperation::TcpOperation(const TcpOperation& other) : Base(other) { *this = other; }

TcpOperation& TcpOperation::operator=(const TcpOperation& other) {
    // Without this test a self-assignment would free the bytes it is about to copy.
    if (this == &other) return *this;
    deallocateArray(mpBytes);
    mpBytes = nullptr;
    mSize = other.mSize;
    if (mSize) {
        mpBytes = allocateArray<nByte>(mSize);
        for (unsigned i = 0; i < mSize; ++i) mpBytes[i] = other.mpBytes[i];
    }
    return *this;
}

TcpOperation::~TcpOperation() { deallocateArray(mpBytes); }

JString& TcpOperation::toString(JString& retStr, bool) const {
    retStr += JString(u"{Operation. Size=");
    retStr.append(static_cast<long long>(mSize));
    return retStr += JString(u"}");
}

}  // namespace Internal
}  // namespace Photon
}  // namespace ExitGames
