#pragma once
// The render queue's statistics page breakdown: the last frame's sort keys
// counted by the fields of the key, one field (level) at a time. Level 0
// lists the full-screen layers; selecting a row and moving right lists the
// next field's values inside that row's filter (viewport, reflection flag,
// viewport layer, translucency type, kind). SHIFT with the arrow keys moves
// while the page is shown. Main thread.
#include "KyArray.h"
#include "KyKeyboard.h"

#include <cstdint>
#include <string>

class KyGfxSortDevStat final : public KyKeyboard::Callback {
public:
    static constexpr int kLevelCount = 6;
    static constexpr int kKeyLeft = 52, kKeyRight = 53, kKeyUp = 54, kKeyDown = 55;

    struct Field {
        uint64_t filterValue;
        uint64_t filterMask;
        char label[256];
        int selectedRow;  // 0: "All"
        int valueCount;
        int shift;
        uint64_t mask;
        const char* const* valueNames;
    };
    // Counts the keys k with (k & mask) == value.
    struct Row {
        uint64_t value;
        uint64_t mask;
        char label[256];
    };

    // Registers a development keyboard callback (which the keyboard may drop).
    KyGfxSortDevStat();
    ~KyGfxSortDevStat();
    KyGfxSortDevStat(const KyGfxSortDevStat&) = delete;
    KyGfxSortDevStat& operator=(const KyGfxSortDevStat&) = delete;

    // Lists the current level's rows under the selections of the levels before.
    void rebuild();
    // Appends the header and one coloured line per row to `page`.
    void draw(std::string& page, const uint64_t* keys, int keyCount) const;
    void onKeyPressed(int32_t key) override;
    void onKeyReleased(int32_t) override {}

    // Set by the queue every frame: the "GfxSort" page is displayed.
    bool shown = false;

    int getLevel() const { return m_level; }
    int getRowCount() const { return m_rows.size(); }
    const Row& getRow(int i) const { return m_rows[i]; }
    const Field& getField(int level) const { return m_fields[level]; }
    const char* getHeader() const { return m_header; }

private:
    int m_level = 0;
    KyArray<Field> m_fields;
    KyArray<Row> m_rows;
    char m_header[256] = {};
    bool m_registered = false;
};
