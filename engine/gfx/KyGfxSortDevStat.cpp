/*
 * Breaks a set of 64-bit sort keys down by their bit fields and writes the result as a text table
 * with a count per row. The constructor copies the field layouts, then rebuild turns the current
 * level and the rows selected above it into value/mask filters, labels and a header. draw only
 * reads those results, so each change of level or selection has to go through rebuild first, as
 * onKeyPressed does. Moving right narrows the keys by one more field, and moving left widens them
 * again.
 */
#include "KyGfxSortDevStat.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {
// Value names padded to their column's width.
const char* const kFslNames[] = {"Begin     ", "Game      ", "Effects   ", "AR        ", "HUD       ",
                                 "UI        ", "Fade      ", "Dialog    ", "MessageBox", "Toast     ",
                                 "WaterDebug", "DevConsole", "DevStat   ", "DevProfile", "DevMenu   ",
                                 "End       "};
const char* const kViewportNames[] = {"Viewport 0", "Viewport 1", "Viewport 2", "Viewport 3",
                                      "Viewport 4", "Viewport 5", "Viewport 6", "Viewport 7"};
// Indexed by the raw bit: 0 is the reflection pass, hence "On" comes first.
const char* const kReflectionNames[] = {"On ", "Off"};
const char* const kVplNames[] = {"Begin   ", "Shadow 1", "Shadow 2", "Shadow 3", "Shadow 4", "HBAO    ",
                                 "Depth   ", "World   ", "HUD     ", "UI      ", "End     "};
const char* const kTranslucencyNames[] = {
    "Begin             ", "Opaque            ", "OneBitAlpha       ", "Foliage           ",
    "Skybox            ", "TireTrack         ", "BlobShadow        ", "ModulateBelowWater",
    "AdditiveBelowWater", "WaterColor        ", "HeatHazeGeo       ", "HeatHazeEffect    ",
    "DepthPass         ", "ColorPass         ", "ModulateAboveWater", "AdditiveAboveWater",
    "WaterDepth        ", "ModulateClipWater ", "AdditiveClipWater ", "UiOpaque          ",
    "UiModulate        ", "UiAdditive        ", "End               "};
const char* const kKindNames[] = {"Command", "Draw   "};

struct FieldLayout {
    int shift;
    uint64_t mask;
    int count;
    const char* const* names;
};
// Ordered from the highest key bits down, one entry per level. Each shift is the lowest set bit of
// its mask, and count must not exceed the length of the name table, since rebuild reads that many
// names.
const FieldLayout kFieldLayouts[KyGfxSortDevStat::kLevelCount] = {
    {58, 0x7c00000000000000ull, 16, kFslNames},     {55, 0x0380000000000000ull, 4, kViewportNames},
    {54, 0x0040000000000000ull, 2, kReflectionNames}, {50, 0x003c000000000000ull, 11, kVplNames},
    {45, 0x0003e00000000000ull, 23, kTranslucencyNames}, {44, 0x0000100000000000ull, 2, kKindNames},
};
// Each cell is as wide as a padded value name plus three characters (leading space, space and
// bar), so a change to the name padding needs the same change here and in the rule cells.
const char* const kHeaderCells[KyGfxSortDevStat::kLevelCount] = {
    " FSL        |", " Viewport   |", " REF |", " VPL      |", " Translucency       |", " TYP     |"};
const char* const kRuleCells[KyGfxSortDevStat::kLevelCount] = {
    "------------+", "------------+", "-----+", "----------+", "--------------------+", "---------+"};

// Appends to a 256-byte label, cutting what does not fit.
void appendLabel(char (&label)[256], const char* text) {
    const size_t used = strnlen(label, sizeof(label));
    snprintf(label + used, sizeof(label) - used, "%s", text);
}
}  // namespace

KyGfxSortDevStat::KyGfxSortDevStat() {
    for (const FieldLayout& layout : kFieldLayouts) {
        Field f = {};
        f.valueCount = layout.count;
        f.shift = layout.shift;
        f.mask = layout.mask;
        f.valueNames = layout.names;
        m_fields.push_back(f);
    }
    m_rows.reserve(32);
    rebuild();
    if (KyKeyboard* keyboard = KyKeyboard::instance()) {
        keyboard->addCallback(this, true);
        m_registered = true;
    }
}

// The keyboard is looked up again because it may no longer exist by now.
KyGfxSortDevStat::~KyGfxSortDevStat() {
    if (m_registered)
        if (KyKeyboard* keyboard = KyKeyboard::instance()) keyboard->removeCallback(this);
}

// Works only on the current level and takes the filter stored by the level above. That filter is
// current because levels change one step at a time and each step ends here.
void KyGfxSortDevStat::rebuild() {
    m_rows.clear();
    uint64_t parentValue = 0, parentMask = 0;
    const char* parentLabel = "";
    if (m_level > 0) {
        const Field& p = m_fields[m_level - 1];
        parentValue = p.filterValue;
        parentMask = p.filterMask;
        parentLabel = p.label;
    }
    Field& f = m_fields[m_level];
    // Row 0 adds no condition of its own: it keeps the parent's filter, and at level 0 its zero
    // mask matches every key.
    Row all = {parentValue, parentMask, {}};
    appendLabel(all.label, parentLabel);
    appendLabel(all.label, " All");
    // Starts at 3, the length of "All", to pad the cell to the width of the value names.
    for (size_t i = 3; i < strlen(f.valueNames[0]); ++i) appendLabel(all.label, " ");
    appendLabel(all.label, " |");
    m_rows.push_back(all);
    for (int i = 0; i < f.valueCount; ++i) {
        // Value i lands in row i + 1. With HUD (4) selected at level 0, the value is
        // 0x1000000000000000; Viewport 1 below it adds 1 << 55, giving 0x1080000000000000 under
        // mask 0x7f80000000000000.
        Row r = {parentValue | (uint64_t(i) << f.shift), parentMask | f.mask, {}};
        appendLabel(r.label, parentLabel);
        appendLabel(r.label, " ");
        appendLabel(r.label, f.valueNames[i]);
        appendLabel(r.label, " |");
        m_rows.push_back(r);
    }
    const Row& selected = m_rows[f.selectedRow];
    f.filterValue = selected.value;
    f.filterMask = selected.mask;
    // The row's label may be the parent's own buffer: copy through a temporary.
    char label[256];
    memcpy(label, selected.label, sizeof(label));
    memcpy(f.label, label, sizeof(label));

    m_header[0] = '\0';
    char(&h)[256] = m_header;
    appendLabel(h, "\n");
    for (int i = 0; i <= m_level; ++i) appendLabel(h, kHeaderCells[i]);
    appendLabel(h, " Count\n");
    for (int i = 0; i <= m_level; ++i) appendLabel(h, kRuleCells[i]);
    appendLabel(h, "------\n");
}

void KyGfxSortDevStat::draw(std::string& page, const uint64_t* keys, int keyCount) const {
    page += "\n";
    page += m_header;
    const int selected = m_fields[m_level].selectedRow;
    char line[300];
    for (int i = 0; i < m_rows.size(); ++i) {
        const Row& r = m_rows[i];
        int count = 0;
        // Scans all keys once per row, so the cost is rows times keys.
        for (int k = 0; k < keyCount; ++k) count += (keys[k] & r.mask) == r.value ? 1 : 0;
        // Tested before row 0, so "All" gets the highlight too when it is selected.
        if (i == selected)
            page += "{[255,255,0]}";
        else if (i == 0)
            page += "{[128,128,128]}";
        snprintf(line, sizeof(line), "%s%6d\n", r.label, count);
        page += line;
        page += "{[]}";
    }
}

void KyGfxSortDevStat::onKeyPressed(int32_t key) {
    const KyKeyboard* keyboard = KyKeyboard::instance();
    if (!shown || !keyboard || !keyboard->isKeyDown(KyKeyboard::kKeyShift)) return;
    switch (key) {
    case kKeyLeft: --m_level; break;
    case kKeyRight: ++m_level; break;
    case kKeyUp: --m_fields[m_level].selectedRow; break;
    case kKeyDown: ++m_fields[m_level].selectedRow; break;
    default: return;
    }
    // The switch may step one past either end; clamping must come before the indexing here and in
    // rebuild. The upper row limit is valueCount itself, because "All" takes row 0.
    m_level = std::clamp(m_level, 0, kLevelCount - 1);
    Field& f = m_fields[m_level];
    f.selectedRow = std::clamp(f.selectedRow, 0, f.valueCount);
    rebuild();
}
