/*
 * Answers storage and upload questions about DXGI codes from two constant tables and a switch.
 * levelBytes builds on find, while fromGfxFormat turns an engine format into a code the other
 * lookups can take. Codes without an entry give null or 0 rather than an error.
 */
#include "KyDxgiFormat.h"

namespace {

// Each row has exactly one non-zero size, and levelBytes picks its formula by that; a row with
// both would be sized as blocks.
constexpr KyDxgiFormat::Info kDxgiFormats[] = {
    {KyDxgiFormat::R32G32B32A32Float, 16, 0}, {KyDxgiFormat::R16G16B16A16Float, 8, 0},
    {KyDxgiFormat::R16G16B16A16Unorm, 8, 0},  {KyDxgiFormat::R16G16B16A16Snorm, 8, 0},
    {KyDxgiFormat::R32G32Float, 8, 0},        {KyDxgiFormat::R10G10B10A2Unorm, 4, 0},
    {KyDxgiFormat::R11G11B10Float, 4, 0},     {KyDxgiFormat::R8G8B8A8Unorm, 4, 0},
    {KyDxgiFormat::R8G8B8A8UnormSrgb, 4, 0},  {KyDxgiFormat::R8G8B8A8Snorm, 4, 0},
    {KyDxgiFormat::R16G16Float, 4, 0},        {KyDxgiFormat::R16G16Unorm, 4, 0},
    {KyDxgiFormat::R16G16Snorm, 4, 0},        {KyDxgiFormat::R32Typeless, 4, 0},
    {KyDxgiFormat::D32Float, 4, 0},           {KyDxgiFormat::R32Float, 4, 0},
    {KyDxgiFormat::D24UnormS8Uint, 4, 0},     {KyDxgiFormat::R8G8Unorm, 2, 0},
    {KyDxgiFormat::R8G8Snorm, 2, 0},          {KyDxgiFormat::R16Float, 2, 0},
    {KyDxgiFormat::D16Unorm, 2, 0},           {KyDxgiFormat::R16Unorm, 2, 0},
    {KyDxgiFormat::R16Snorm, 2, 0},           {KyDxgiFormat::R8Unorm, 1, 0},
    {KyDxgiFormat::R8Snorm, 1, 0},            {KyDxgiFormat::Bc1Unorm, 0, 8},
    {KyDxgiFormat::Bc1UnormSrgb, 0, 8},       {KyDxgiFormat::Bc2Unorm, 0, 16},
    {KyDxgiFormat::Bc2UnormSrgb, 0, 16},      {KyDxgiFormat::Bc3Unorm, 0, 16},
    {KyDxgiFormat::Bc3UnormSrgb, 0, 16},      {KyDxgiFormat::Bc4Unorm, 0, 8},
    {KyDxgiFormat::Bc4Snorm, 0, 8},           {KyDxgiFormat::Bc5Unorm, 0, 16},
    {KyDxgiFormat::Bc5Snorm, 0, 16},          {KyDxgiFormat::B5G6R5Unorm, 2, 0},
    {KyDxgiFormat::B5G5R5A1Unorm, 2, 0},      {KyDxgiFormat::B8G8R8A8Unorm, 4, 0},
    {KyDxgiFormat::B8G8R8X8Unorm, 4, 0},      {KyDxgiFormat::B8G8R8A8UnormSrgb, 4, 0},
    {KyDxgiFormat::Bc6hUf16, 0, 16},          {KyDxgiFormat::Bc6hSf16, 0, 16},
    {KyDxgiFormat::Bc7Unorm, 0, 16},          {KyDxgiFormat::Bc7UnormSrgb, 0, 16},
    {KyDxgiFormat::B4G4R4A4Unorm, 2, 0},
};

// Indexed by KyGfxFormat.
constexpr int32_t kFromGfxFormat[] = {
    KyDxgiFormat::Unknown,        KyDxgiFormat::D24UnormS8Uint, KyDxgiFormat::R8G8Snorm,
    KyDxgiFormat::R8G8Snorm,      KyDxgiFormat::R16G16B16A16Snorm, KyDxgiFormat::R8G8B8A8Unorm,
    KyDxgiFormat::R8Unorm,        KyDxgiFormat::R8Unorm,        KyDxgiFormat::R16Unorm,
    KyDxgiFormat::R16Unorm,       KyDxgiFormat::Unknown,        KyDxgiFormat::Unknown,
    KyDxgiFormat::R16Float,       KyDxgiFormat::R32Float,       KyDxgiFormat::R16G16Float,
    KyDxgiFormat::Unknown,
};
// Fails the build when a format is inserted before Unused15 without its row here; swapped rows
// would still pass.
static_assert(sizeof(kFromGfxFormat) / sizeof(*kFromGfxFormat) == size_t(KyGfxFormat::Unused15) + 1);

}  // namespace

const KyDxgiFormat::Info* KyDxgiFormat::find(int32_t code) {
    // Codes have gaps, so they are searched for rather than used as an index; row order does not
    // matter.
    for (const Info& info : kDxgiFormats)
        if (info.code == code) return &info;
    return nullptr;
}

int64_t KyDxgiFormat::levelBytes(int32_t code, int32_t lw, int32_t lh) {
    const Info* info = find(code);
    if (!info || lw < 1 || lh < 1) return 0;
    // Partial blocks count as whole ones: a 5 × 3 Bc1 level takes 2 × 1 blocks of 8 bytes, so 16.
    // Widening to 64 bits first keeps large sizes from overflowing.
    if (info->blockBytes) return ((int64_t(lw) + 3) / 4) * ((int64_t(lh) + 3) / 4) * info->blockBytes;
    return int64_t(lw) * lh * info->pixelBytes;
}

int32_t KyDxgiFormat::fromGfxFormat(KyGfxFormat format) {
    int32_t index = int32_t(format);
    // An enum value cast from a raw integer can lie outside the named formats, so it is checked
    // before indexing.
    if (index < 0 || index >= int32_t(sizeof(kFromGfxFormat) / sizeof(*kFromGfxFormat))) return Unknown;
    return kFromGfxFormat[index];
}

int32_t KyDxgiFormat::setDataPixelBytes(int32_t code) {
    // Narrower than the storage table: R32Float has 4 bytes there yet gives 0 here, so a code that
    // find knows need not be uploadable.
    switch (code) {
    case R8G8B8A8Unorm: return 4;
    case R8G8Snorm:
    case B5G6R5Unorm: return 2;
    case R8Unorm: return 1;
    case R16G16B16A16Snorm: return 8;
    default: return 0;
    }
}
