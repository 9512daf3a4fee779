/*
 * Hands out static scratch blocks by slot number, without clearing them.
 */
#include "KyScratchPad.h"

namespace {
alignas(16) unsigned char s_blocks[kScratchPadSlotCount][kScratchPadSize];
}

void* getScratchPad(int slot) {
    if (slot < 0 || slot >= kScratchPadSlotCount) return nullptr;
    return s_blocks[slot];
}
