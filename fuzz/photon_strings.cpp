// libs: ky_photon_common
// Strings received from the network: arbitrary bytes as UTF-8 (and as UTF-16
// units) must make strings that convert both ways and measure without reading
// past the input; converting the result again gives the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Common.h"

using namespace ExitGames::Common;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 65536) return 0;
    const uint64_t liveBefore = MemoryManagement::photonLiveAllocations();
    {
        const char* bytes = reinterpret_cast<const char*>(data);
        // The walk over exactly the input.
        const size_t characters = TextConversion::utf8CharacterCount(bytes, size);
        if (characters > size || TextConversion::utf8WalkBytes(bytes, size, characters) != size) std::abort();

        // As a C string: the bytes and a terminator, in a buffer of exactly that size.
        char* text = MemoryManagement::allocateArray<char>(size + 1);
        if (size) std::memcpy(text, data, size);
        text[size] = 0;
        const size_t cLength = std::strlen(text);
        const UTF8String utf8(text);
        if (utf8.size() != cLength || utf8.length() > cLength) std::abort();
        const JString wide = utf8.toJString();
        if (wide.length() > cLength) std::abort();

        // UTF-16 -> UTF-8 -> UTF-16 keeps the text and its measures agree.
        const UTF8String again(wide);
        if (again.size() != TextConversion::utf8ByteCount(wide.cstr(), wide.length())) std::abort();
        if (!(again.toJString() == wide)) std::abort();
        if (!(JString(text) == wide)) std::abort();

        // Decoding the raw bytes with their count: the same text up to a zero byte.
        const JString counted = JString::fromUTF8(bytes, unsigned(size));
        if (!(counted == wide)) std::abort();

        // The "ANSI" strings.
        const ANSIString ansi(wide);
        if (!(ansi.toJString() == wide) || ansi.size() != again.size()) std::abort();

        // The input as UTF-16 units (unpaired surrogates become U+FFFD once).
        const size_t units = size / 2;
        EG_CHAR* u16 = MemoryManagement::allocateArray<EG_CHAR>(units + 1);
        for (size_t i = 0; i < units; ++i) u16[i] = EG_CHAR(data[2 * i] | (data[2 * i + 1] << 8));
        u16[units] = 0;
        const JString fromUnits(u16);
        const JString once = UTF8String(fromUnits).toJString();
        const JString twice = UTF8String(once).toJString();
        if (!(once == twice)) std::abort();
        if (UTF8String(fromUnits).size() != TextConversion::utf8ByteCount(fromUnits.cstr(), fromUnits.length())) std::abort();

        // Slicing and searching stay inside the text.
        const unsigned a = size ? data[0] : 0;
        const unsigned b = size > 1 ? data[1] : 0;
        const JString slice = wide.substring(a, b);
        if (slice.length() > wide.length()) std::abort();
        (void)wide.deleteChars(a, b);
        (void)wide.indexOf(JString(u"\xFFFD"));
        (void)wide.lastIndexOf(EG_CHAR(u'a'), a);
        (void)wide.toInt();
        JString shown;
        wide.toString(shown, true);
        if (shown.length() != wide.length() + 2) std::abort();

        MemoryManagement::deallocateArray(u16);
        MemoryManagement::deallocateArray(text);
    }
    if (MemoryManagement::photonLiveAllocations() != liveBefore) std::abort();
    return 0;
}
