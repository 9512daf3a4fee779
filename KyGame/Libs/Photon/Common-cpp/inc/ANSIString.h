#pragma once
// Text in the operating system's code page (UTF-8 here) for host names and
// numbers to parse; its length counts bytes.
#include "BaseCharString.h"

namespace ExitGames {
namespace Common {

class ANSIString : public BaseCharString {
public:
    ANSIString();
    ANSIString(const ANSIString& other);
    ANSIString(const JString& text);
    ANSIString(const char* text);
    ANSIString(const EG_CHAR* text);
    ANSIString& operator=(const ANSIString& other);
    ANSIString& operator=(const JString& text);
    ANSIString& operator=(const char* text);

    JString toJString() const override;
    unsigned int size() const override { return mLength; }
};

}  // namespace Common
}  // namespace ExitGames
