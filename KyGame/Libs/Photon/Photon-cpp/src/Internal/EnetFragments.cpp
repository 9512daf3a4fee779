/*
 * Cuts a message into numbered pieces and puts a received set back together, without keeping
 * state. The receiver runs isSound() and sameMessage() before it stores a piece, then hands the
 * ordered set to assemble(), which repeats both checks on each piece.
 */
#include "EnetFragments.h"

#include <cstring>

namespace ExitGames {
namespace Photon {
namespace Internal {

using namespace Common;
using namespace Common::MemoryManagement;

void EnetFragments::split(const nByte* message, int size, int maxPiece, nByte channel, int startSequenceNumber,
                          JVector<EnetCommand>& out) {
    if (!message || size <= 0 || maxPiece <= 0) return;
    // Rounds up, in 64 bits so that a size near the int limit does not overflow: 2500 bytes in
    // pieces of at most 1151 give 3, of 1151, 1151 and 198 bytes.
    const int count = int((int64_t(size) + maxPiece - 1) / maxPiece);
    for (int i = 0, offset = 0; offset < size; ++i, offset += maxPiece) {
        const int piece = size - offset < maxPiece ? size - offset : maxPiece;
        EnetCommand f(EnetCommand::CT_SENDFRAGMENT, message + offset, piece);
        f.commandChannelId = channel;
        f.startSequenceNumber = startSequenceNumber;
        f.fragmentCount = count;
        f.fragmentNumber = i;
        f.totalLength = size;
        f.fragmentOffset = offset;
        f.reliableSequenceNumber = startSequenceNumber + i;
        out.addElement(f);
        // Leaves before offset could step past the int range after the last piece.
        if (size - offset <= maxPiece) break;
    }
}

bool EnetFragments::isSound(const EnetCommand& f) {
    if (f.commandType != EnetCommand::CT_SENDFRAGMENT) return false;
    if (f.fragmentCount <= 0 || f.fragmentNumber < 0 || f.fragmentNumber >= f.fragmentCount) return false;
    if (f.fragmentOffset < 0 || f.totalLength <= 0 || f.getPayloadLength() < 0) return false;
    if (int64_t(f.fragmentOffset) + f.getPayloadLength() > f.totalLength) return false;
    // Ties the claimed total to the count, since assemble() allocates by the total: 3 fragments
    // may claim 3453 bytes at most.
    if (int64_t(f.totalLength) > int64_t(f.fragmentCount) * kMaxPiece) return false;
    return int64_t(f.reliableSequenceNumber) == int64_t(f.startSequenceNumber) + f.fragmentNumber;
}

bool EnetFragments::sameMessage(const EnetCommand& a, const EnetCommand& b) {
    return a.startSequenceNumber == b.startSequenceNumber && a.fragmentCount == b.fragmentCount &&
           a.totalLength == b.totalLength && a.commandChannelId == b.commandChannelId;
}

nByte* EnetFragments::assemble(const EnetCommand* const* pieces, int count, int& size) {
    size = 0;
    if (!pieces || count <= 0 || !pieces[0] || !isSound(*pieces[0]) || pieces[0]->fragmentCount != count) return nullptr;
    const EnetCommand& first = *pieces[0];
    // Every piece is checked before the allocation, so a refusal has nothing to free and the
    // copies below stay inside totalLength.
    for (int i = 0; i < count; ++i)
        if (!pieces[i] || !isSound(*pieces[i]) || pieces[i]->fragmentNumber != i || !sameMessage(first, *pieces[i]))
            return nullptr;
    nByte* message = allocateArray<nByte>(size_t(first.totalLength));
    for (int i = 0; i < count; ++i)
        if (pieces[i]->getPayloadLength())
            std::memcpy(message + pieces[i]->fragmentOffset, pieces[i]->getPayload(), size_t(pieces[i]->getPayloadLength()));
    size = first.totalLength;
    return message;
}

}  // namespace Internal
}  // namespace Photon
}  // namespace ExitGames
