#pragma once
// Reads and writes the engine's value types as members of a KyJsonContainer.
// Readers return true only when every required part was read; a part that
// fails to read leaves its output component as it was. Stateless.
#include "KyArray.h"
#include "KyTextureOptions.h"

#include <cstdint>
#include <string>

class KyJsonContainer;
struct KyAabb;
struct KyColor;
struct KyMatrix;
struct KyRect;
struct KyVector2;
struct KyVector3;
struct KyVector4;

class KyDataUtil {
public:
    static bool getValue(const KyJsonContainer& c, int& out);
    static bool getValue(const KyJsonContainer& c, float& out);
    static bool getValue(const KyJsonContainer& c, bool& out);
    static bool getValue(const KyJsonContainer& c, std::string& out);
    // Binary value: the array is resized to the blob and filled.
    static bool getValue(const KyJsonContainer& c, KyArray<uint8_t>& out);
    static void putValue(KyJsonContainer& c, int value);
    static void putValue(KyJsonContainer& c, float value);
    static void putValue(KyJsonContainer& c, bool value);
    static void putValue(KyJsonContainer& c, const char* value);
    static void putValue(KyJsonContainer& c, const std::string& value);
    static void putValue(KyJsonContainer& c, const KyArray<uint8_t>& value);

    // {"R", "G", "B", "A"}: each starts from the current byte and keeps its low
    // 8 bits; "A" is optional.
    static bool getValue(const KyJsonContainer& c, KyColor& out);
    static void putValue(KyJsonContainer& c, const KyColor& value);
    // {"X", "Y", "W", "H"}, all required.
    static bool getValue(const KyJsonContainer& c, KyRect& out);
    static void putValue(KyJsonContainer& c, const KyRect& value);
    // An array is read by position, anything else by the names "X", "Y",
    // "Z", "W". Vectors are always written as objects.
    static bool getValue(const KyJsonContainer& c, KyVector2& out);
    static bool getValue(const KyJsonContainer& c, KyVector3& out);
    static bool getValue(const KyJsonContainer& c, KyVector4& out);
    static void putValue(KyJsonContainer& c, const KyVector2& value);
    static void putValue(KyJsonContainer& c, const KyVector3& value);
    // Rows "X", "Y", "Z" (axes) and "T" (translation), each a KyVector4.
    static bool getValue(const KyJsonContainer& c, KyMatrix& out);
    // "Min" and "Max", each a KyVector3.
    static bool getValue(const KyJsonContainer& c, KyAabb& out);

    // The first element of an array of objects whose member `name`, read as a
    // string, equals `text` exactly; the shared null when none does.
    static const KyJsonContainer& findArrayMember(const KyJsonContainer& array, const char* name, const char* text);
    static const KyJsonContainer& findArrayMember(const KyJsonContainer& array, const std::string& name,
                                                  const std::string& text);

    // Texture options: an exact, case-sensitive name from the option's table.
    static bool getValue(const KyJsonContainer& c, KyTextureType& out);
    static bool getValue(const KyJsonContainer& c, KyTextureFormatDx& out);
    static bool getValue(const KyJsonContainer& c, KyTextureFormatIos& out);
    static bool getValue(const KyJsonContainer& c, KyTextureFormatOgles& out);
    static bool getValue(const KyJsonContainer& c, KyTextureEtcQuality& out);
    static bool getValue(const KyJsonContainer& c, KyTextureAddress& out);
    static bool getValue(const KyJsonContainer& c, KyTextureFilter& out);
    static bool getValue(const KyJsonContainer& c, KyTextureMipFilter& out);
};
