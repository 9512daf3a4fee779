#pragma once
// A bounds-checked cursor over little-endian words and zero-terminated texts,
// for the asset lists and info blocks read from packages and cache files.
// Every read fails, consuming nothing, when the bytes left do not hold it;
// `swapped` reads words in the other byte order.
#include "KyBakedAssetFormat.h"

#include <cstdint>
#include <cstring>
#include <string>

struct KyLeCursor {
    const uint8_t* p;
    uint32_t left;
    bool swapped = false;

    bool u32(uint32_t& v) {
        if (left < 4) return false;
        v = kyReadLe32(p);
        if (swapped) v = kySwap32(v);
        p += 4;
        left -= 4;
        return true;
    }
    bool text(std::string& s) {
        const void* zero = std::memchr(p, 0, left);
        if (!zero) return false;
        const uint32_t n = uint32_t(static_cast<const uint8_t*>(zero) - p);
        s.assign(reinterpret_cast<const char*>(p), n);
        p += n + 1;
        left -= n + 1;
        return true;
    }
};
