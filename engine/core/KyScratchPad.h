#pragma once
// Per-thread scratch memory: one 256 KB block per thread slot, plain memory
// with no ownership and no locking. Each slot is used only by its own thread
// and only within one call (nothing survives across calls).
#include <cstddef>

constexpr int kScratchPadSlotMain = 0;
constexpr int kScratchPadSlotRender = 1;
constexpr int kScratchPadSlotWater = 2;
constexpr int kScratchPadSlotCount = 3;
constexpr size_t kScratchPadSize = 262144;

// The slot's block (16-byte aligned, kScratchPadSize bytes); null for a slot
// outside [0, kScratchPadSlotCount).
void* getScratchPad(int slot);
