#pragma once
// Reads typed values back from a received payload of known length.
#include "DeSerializerImplementation.h"

namespace ExitGames {
namespace Common {

class DeSerializer : public Helpers::DeSerializerImplementation {
public:
    using Helpers::DeSerializerImplementation::DeSerializerImplementation;
};

}  // namespace Common
}  // namespace ExitGames
