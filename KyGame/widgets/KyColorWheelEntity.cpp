/*
 * Presents the rows of a sheet as wheel swatches and ties the chosen one to a colour name held by
 * the game utility. Sheet row 0 is not a swatch, so swatch i is sheet row i + 1 throughout. The
 * sheet and the name are looked up again on each use, so nothing here can go stale. Without a game
 * utility there are no swatches and a choice writes nothing.
 */
#include "KyColorWheelEntity.h"

#include "KyGameUtil.h"
#include "KyGfxUtil.h"
#include "KyStaticIntEnumProperty.h"

#include <cstring>
#include <string>

namespace {
const KyStaticIntEnumProperty::Entry kColorWheelTypes[] = {
    {"Primary", KyColorWheelEntity::kPrimary},
    {"Secondary", KyColorWheelEntity::kSecondary},
    {"Tertiary", KyColorWheelEntity::kTertiary},
    {nullptr, 0},
};

const KyJsonContainer& colorWheelSheet() {
    const KyGameUtil* util = KyGameUtil::instance();
    return util ? util->getSheet("Colors") : KyJsonContainer::null;
}

// An integer cell as it is, a float cell truncated, anything else 0.
uint8_t colorWheelChannel(const KyJsonContainer& cell) {
    switch (cell.getType()) {
    case KyJsonContainer::kInt: return uint8_t(uint32_t(cell.asInt()) & 0xFFu);
    case KyJsonContainer::kInt64: return uint8_t(uint64_t(cell.asInt64()) & 0xFFu);
    case KyJsonContainer::kFloat: {
        const float f = cell.asFloat();
        // The range test is negated so that NaN fails it too; converting a float outside int32_t's
        // range would be undefined.
        if (!(f > -2147483520.0f && f < 2147483520.0f)) return 0;
        // Keeps the low byte, so values wrap instead of clamping: 300.7 becomes 300 and then 44,
        // and -1.0 becomes 255.
        return uint8_t(uint32_t(int32_t(f)) & 0xFFu);
    }
    default: return 0;
    }
}

// The paint colour name a wheel of `type` edits; null for a type outside
// the three.
std::string* colorWheelName(int32_t type) {
    KyGameUtil* util = KyGameUtil::instance();
    // The type doubles as the index into the names. The pointer leads into the utility's own list,
    // so writing through it changes the colour for its other users as well.
    if (!util || type < 0 || type >= int32_t(util->paintColorNames().size())) return nullptr;
    return &util->paintColorNames()[size_t(type)];
}
}  // namespace

const KyTypeRecord KyColorWheelEntity::kTypeRecord{"KyColorWheelEntity", &KyWheelEntity::kTypeRecord};

KyColorWheelEntity::KyColorWheelEntity() {
    getProperties().add(new KyStaticIntEnumProperty("Type", m_type, kColorWheelTypes));
}

int32_t KyColorWheelEntity::getSwatchCount() {
    const KyJsonContainer& sheet = colorWheelSheet();
    return sheet.getType() == KyJsonContainer::kArray && sheet.size() > 1 ? sheet.size() - 1 : 0;
}

void KyColorWheelEntity::getSwatchColor(KyColor& out, int32_t index) {
    const KyJsonContainer& sheet = colorWheelSheet();
    const KyJsonContainer& row = index >= 0 && index < getSwatchCount() ? sheet[index + 1] : KyJsonContainer::null;
    auto channel = [&](const char* column) {
        return row.getType() == KyJsonContainer::kArray ? colorWheelChannel(KyGameUtil::sheetCell(sheet, row, column))
                                                        : uint8_t(0);
    };
    out = KyColor{channel("R"), channel("G"), channel("B"), 255};
}

KyTexture* KyColorWheelEntity::getSwatchTexture(int32_t) {
    const KyGfxUtil* util = KyGfxUtil::instance();
    return util ? util->getWhiteTexture() : nullptr;
}

int32_t KyColorWheelEntity::getSelectedIndex() {
    const std::string* name = colorWheelName(m_type);
    if (!name) return 0;
    const KyJsonContainer& sheet = colorWheelSheet();
    const int32_t count = getSwatchCount();
    for (int32_t i = 0; i < count; ++i) {
        const KyJsonContainer& cell = KyGameUtil::sheetCell(sheet, sheet[i + 1], "Name");
        if (cell.getType() == KyJsonContainer::kString && cell.asString() == *name) return i;
    }
    // Index 0 also stands for a match in the first swatch, so a caller can't tell the two cases
    // apart.
    return 0;
}

void KyColorWheelEntity::setSelectedIndex(int32_t index) {
    std::string* name = colorWheelName(m_type);
    if (!name) return;
    const KyJsonContainer& sheet = colorWheelSheet();
    // An index outside the swatches falls back to the null container, which empties the name below
    // instead of leaving the old one. A row whose "Name" is not a string does the same.
    const KyJsonContainer& row = index >= 0 && index < getSwatchCount() ? sheet[index + 1] : KyJsonContainer::null;
    const KyJsonContainer& cell =
        row.getType() == KyJsonContainer::kArray ? KyGameUtil::sheetCell(sheet, row, "Name") : KyJsonContainer::null;
    *name = cell.getType() == KyJsonContainer::kString ? cell.asString() : std::string();
}
