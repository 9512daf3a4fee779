/*
 * Pairs each texture option enum with a table of its names and checks at compile time that both
 * have the same length. The trailing Count enumerator supplies the expected length, so it must
 * stay last. Only lengths are compared: two names swapped within a table still compile, so the
 * order has to be kept by hand.
 */
#pragma once
// Texture options as stored in texture asset descriptions: each enum's value
// is the index of its name in the matching table.

enum KyTextureType { kTextureTypeDefault, kTextureTypeBump, kTextureTypeSdf, kTextureTypeCount };
enum KyTextureFormatDx { kTextureFormatDx32Bit, kTextureFormatDxS3tc, kTextureFormatDxCount };
enum KyTextureFormatIos { kTextureFormatIos32Bit, kTextureFormatIosS3tc, kTextureFormatIosPvrtc, kTextureFormatIosCount };
// Value 1 is ETC1/DXT5 here but S3TC in the Dx and Ios enums, so a format value means something
// only with its own table.
enum KyTextureFormatOgles { kTextureFormatOgles32Bit, kTextureFormatOglesEtc1Dxt5, kTextureFormatOglesCount };
enum KyTextureEtcQuality { kTextureEtcLow, kTextureEtcMedium, kTextureEtcHigh, kTextureEtcQualityCount };
enum KyTextureAddress { kTextureAddressWrap, kTextureAddressClamp, kTextureAddressCount };
enum KyTextureFilter { kTextureFilterPoint, kTextureFilterLinear, kTextureFilterCount };
// NONE takes 0, which shifts the others: point is 1 here but 0 in KyTextureFilter.
enum KyTextureMipFilter { kTextureMipNone, kTextureMipPoint, kTextureMipLinear, kTextureMipFilterCount };

inline constexpr const char* kTextureTypeNames[] = {"DEFAULT", "BUMP", "SDF"};
inline constexpr const char* kTextureFormatDxNames[] = {"32BIT", "S3TC"};
inline constexpr const char* kTextureFormatIosNames[] = {"32BIT", "S3TC", "PVRTC"};
inline constexpr const char* kTextureFormatOglesNames[] = {"32BIT", "ETC1/DXT5"};
inline constexpr const char* kTextureEtcQualityNames[] = {"LOW", "MEDIUM", "HIGH"};
inline constexpr const char* kTextureAddressNames[] = {"WRAP", "CLAMP"};
inline constexpr const char* kTextureFilterNames[] = {"POINT", "LINEAR"};
inline constexpr const char* kTextureMipFilterNames[] = {"NONE", "POINT", "LINEAR"};

// Three pointers divided by the size of one give 3. A fourth type added before kTextureTypeCount
// makes the count 4 and stops the build until its name is added.
static_assert(sizeof(kTextureTypeNames) / sizeof(*kTextureTypeNames) == kTextureTypeCount);
static_assert(sizeof(kTextureFormatDxNames) / sizeof(*kTextureFormatDxNames) == kTextureFormatDxCount);
static_assert(sizeof(kTextureFormatIosNames) / sizeof(*kTextureFormatIosNames) == kTextureFormatIosCount);
static_assert(sizeof(kTextureFormatOglesNames) / sizeof(*kTextureFormatOglesNames) == kTextureFormatOglesCount);
static_assert(sizeof(kTextureEtcQualityNames) / sizeof(*kTextureEtcQualityNames) == kTextureEtcQualityCount);
static_assert(sizeof(kTextureAddressNames) / sizeof(*kTextureAddressNames) == kTextureAddressCount);
static_assert(sizeof(kTextureFilterNames) / sizeof(*kTextureFilterNames) == kTextureFilterCount);
static_assert(sizeof(kTextureMipFilterNames) / sizeof(*kTextureMipFilterNames) == kTextureMipFilterCount);
