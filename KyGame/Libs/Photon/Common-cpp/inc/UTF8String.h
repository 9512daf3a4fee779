#pragma once
// UTF-8 text for the wire and the game's C strings; its length counts
// characters by their lead bytes.
#include "BaseCharString.h"

namespace ExitGames {
namespace Common {

class UTF8String : public BaseCharString {
public:
    UTF8String();
    UTF8String(const UTF8String& other);
    UTF8String(const JString& text);
    UTF8String(const char* text);
    UTF8String(const EG_CHAR* text);
    UTF8String& operator=(const UTF8String& other);
    UTF8String& operator=(const JString& text);
    UTF8String& operator=(const char* text);
    UTF8String& assign(const JString& text);

    JString toJString() const override;
    unsigned int size() const override;

private:
    void assignBytes(const char* text, unsigned int n);
};

}  // namespace Common
}  // namespace ExitGames
