#pragma once
// Receiver of a logger's lines.
#include "JString.h"

namespace ExitGames {
namespace Common {

class BaseListener {
public:
    virtual ~BaseListener() = default;
    // level 0 (fatal) to 4 (debug); the whole formatted line.
    virtual void onLogLine(int level, const JString& line) = 0;
};

}  // namespace Common
}  // namespace ExitGames
