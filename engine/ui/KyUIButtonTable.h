#pragma once
// The nine UI buttons, by index: the input channel each is read from and
// whether holding it repeats. "OnUIGamePad" carries these indices.
#include <cstdint>

struct KyUIButtonTable {
    enum Button : int32_t {
        kUp, kDown, kLeft, kRight, kSelect, kBack, kUIAction1, kUIAction2, kPause, kCount,
    };
    struct Entry {
        bool repeats;
        const char* channel;
    };
    static const Entry kEntries[kCount];
};
