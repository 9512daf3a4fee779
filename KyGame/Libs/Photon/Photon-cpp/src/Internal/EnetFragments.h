#pragma once
// Long reliable messages as CT_SENDFRAGMENT commands: the split on the sending
// side, and on the receiving side the checks a fragment must pass before it is
// kept and the reassembly of a complete set.
#include "Common.h"
#include "EnetCommand.h"

namespace ExitGames {
namespace Photon {
namespace Internal {

class EnetFragments {
public:
    // The largest piece any sender puts into one fragment (plain datagrams).
    static constexpr int kMaxPiece = 1151;

    // The fragments of a message of size bytes on channel, pieces of at most
    // maxPiece bytes, numbered from startSequenceNumber: fragment i carries
    // reliable number start + i (the queue keeps a set number), offset
    // i * maxPiece, the count and the total. Appended to out.
    static void split(const Common::nByte* message, int size, int maxPiece, Common::nByte channel,
                      int startSequenceNumber, Common::JVector<EnetCommand>& out);

    // A received fragment that may be kept: 0 <= number < count, offset and
    // piece within the total, reliable number = start + number, and a total
    // no larger than count full pieces.
    static bool isSound(const EnetCommand& fragment);
    // Both fragments belong to one message: same start, count and total.
    static bool sameMessage(const EnetCommand& a, const EnetCommand& b);

    // The message of a complete set: pieces[i] is the fragment numbered i
    // (count of them, each sound and of one message). The result is a zeroed
    // count-prefixed array of total bytes with every piece at its offset (the
    // caller frees it), or null when a piece is missing or does not belong.
    static Common::nByte* assemble(const EnetCommand* const* pieces, int count, int& size);
};

}  // namespace Internal
}  // namespace Photon
}  // namespace ExitGames
