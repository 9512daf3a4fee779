#pragma once
// Values of application-defined types ("custom types"): instances derive from
// CustomTypeBase; the registry keeps one handler per custom type code (256
// slots). The system registers none.
#include "Base.h"

namespace ExitGames {
namespace Common {

typedef unsigned char nByte;
class CustomTypeHandler;

class CustomTypeBase : public Base {
public:
    virtual bool compare(const CustomTypeBase& other) const = 0;

    // Registers (or with null clears) the handler of a custom code. Values of
    // the code must be gone before its handler is cleared.
    static void registerType(nByte customType, const CustomTypeHandler* handler);
    // The handler of a code; logs "Custom type %d is not registered!!!" at
    // level ERROR and gives null when there is none.
    static const CustomTypeHandler* checkType(nByte customType);
};

}  // namespace Common
}  // namespace ExitGames
