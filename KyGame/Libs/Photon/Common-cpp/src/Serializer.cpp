/*
 * Renders the serializer's bytes as text by wrapping them in a temporary byte-array Object.
 */
#include "Serializer.h"

namespace ExitGames {
namespace Common {

JString& Serializer::toString(JString& retStr, bool withTypes) const {
    return Object(getData(), TypeCode::BYTE, 0, getSize(), true).toString(retStr, withTypes);
}

}  // namespace Common
}  // namespace ExitGames
