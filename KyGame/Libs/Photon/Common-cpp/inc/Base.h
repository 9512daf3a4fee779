#pragma once
// Base of the networking client's classes; no data of its own.
#include "JString.h"

namespace ExitGames {
namespace Common {

class Base : public ToString {
public:
    ~Base() override = default;
};

}  // namespace Common
}  // namespace ExitGames
