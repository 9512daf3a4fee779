#pragma once
// The font database: text styles by name. Each member of the database asset
// "FontDB" binds a font asset ("FontAsset") to its drawing style ("Size",
// "Weight", "Softness", "Color", "OutlineWeight", "OutlineSoftness",
// "OutlineColor", "Slant", "TabSize", "Stretch", "ForceUC", "ForceLC").
// Names are kept only as their 32-bit FNV-1a hash: two names of one hash
// share an entry. Main thread only.
#include "KyFontDrawParams.h"
#include "KySystemComponent.h"

#include <cstdint>
#include <unordered_map>
#include <unordered_set>

class KyDBAsset;
class KyFont;
class KyFontAsset;
class KyJsonContainer;

class KyFontDB final : public KySystemComponentT<KyFontDB> {
public:
    static constexpr const char* kComponentName = "KyFontDB";

    struct KyEntry {
        KyFontAsset* fontAsset = nullptr;  // one reference, may be null
        KyFontDrawParams params = defaultParams();
        // The loaded font of the asset; null without one.
        KyFont* getFont() const;
    };

    // Size 16, weight 100, softness 5, white, no outline (softness 5,
    // black), no slant, tab size 8, stretch 1, no forced case.
    static KyFontDrawParams defaultParams();

    // Creates "FontDB" and reads its entries; false without it (start-up
    // stops then), unless the asset database holds no database asset at all
    // (a run without content), which goes on with no fonts.
    bool init();
    // Gives back every entry's font asset and "FontDB".
    void release() override;

    // The entry of the name, else the default entry (no font, default style)
    // and, the first time for a name that is not empty, a log line.
    const KyEntry& getFont(const char* name) const;
    int32_t getEntryCount() const { return int32_t(m_entries.size()); }

    // Reads the members of a "FontDB" document over the entries: a member's
    // fields overwrite those it sets with a value of the right kind; a
    // "FontAsset" that the asset factory does not know leaves the entry
    // without a font.
    void loadEntries(const KyJsonContainer& data);

    // Changes whenever an entry may have come, gone or changed (loadEntries,
    // release) and differs between databases: an entry's address, once
    // looked up, stays good while the revision does.
    uint32_t getRevision() const { return m_revision; }

private:
    static uint32_t nextRevision();

    KyDBAsset* m_db = nullptr;
    uint32_t m_revision = nextRevision();
    std::unordered_map<uint32_t, KyEntry> m_entries;
    KyEntry m_default;
    mutable std::unordered_set<uint32_t> m_reportedMissing;
};
