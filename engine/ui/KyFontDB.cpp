/*
 * Loads text styles from a database asset and hands them out by hashed name. init creates the
 * asset and passes its data to loadEntries, which lays each member over a default or existing
 * entry. getFont returns references into that table, so callers that keep one compare the revision
 * to know when to look it up again. release gives back the font assets and then the database.
 */
#include "KyFontDB.h"

#include "KyAssetFactory.h"
#include "KyDBAsset.h"
#include "KyFontAsset.h"
#include "KyHash.h"
#include "KyJsonContainer.h"
#include "KyLog.h"

#include <algorithm>

namespace {
// {"R","G","B"} required, "A" optional (keeps its value otherwise); each
// channel held to a byte.
void fontDBReadColor(const KyJsonContainer& value, KyColor& color) {
    // Alpha starts from the present value, so a colour without "A" keeps it. If red, green or blue
    // is missing, the whole colour stays as it was. A channel of 300 becomes 255 and one of -5
    // becomes 0.
    int r = 0, g = 0, b = 0, a = color.a;
    if (!value["R"].getValue(r) || !value["G"].getValue(g) || !value["B"].getValue(b)) return;
    value["A"].getValue(a);
    auto byte = [](int v) { return uint8_t(std::clamp(v, 0, 255)); };
    color = KyColor(byte(r), byte(g), byte(b), byte(a));
}
}  // namespace

KyFontDrawParams KyFontDB::defaultParams() {
    KyFontDrawParams p;
    p.flags = 0;
    p.size = 16.0f;
    p.weight = 100.0f;
    p.softness = 5.0f;
    p.color = KyColor(255, 255, 255, 255);
    p.outlineWeight = 0.0f;
    p.outlineSoftness = 5.0f;
    p.outlineColor = KyColor(0, 0, 0, 255);
    p.slant = 0.0f;
    p.tabSize = 8;
    p.stretch = 1.0f;
    p.clip = false;
    return p;
}

uint32_t KyFontDB::nextRevision() {
    // One counter serves all databases, so two of them do not share a revision number.
    static uint32_t counter = 0;
    return ++counter;
}

KyFont* KyFontDB::KyEntry::getFont() const { return fontAsset ? fontAsset->getFont() : nullptr; }

bool KyFontDB::init() {
    KyAssetFactory* factory = KyAssetFactory::instance();
    m_db = factory ? factory->createAsset<KyDBAsset>("FontDB") : nullptr;
    if (!m_db) {
        // A run without content (no database assets at all) goes on without
        // fonts; content that lacks its font database stops start-up.
        const bool noContent = !factory || factory->getAssetNames<KyDBAsset>().empty();
        kyLog("fonts: no font database \"FontDB\"%s\n", noContent ? " (no content: no fonts)" : "");
        return noContent;
    }
    loadEntries(m_db->getData());
    return true;
}

void KyFontDB::loadEntries(const KyJsonContainer& data) {
    const KyJsonContainer::Object* members = data.getObject();
    if (!members) return;
    KyAssetFactory* factory = KyAssetFactory::instance();
    // Changed even if the members turn out equal to what was there; data that is not an object
    // returns earlier and leaves the revision alone.
    m_revision = nextRevision();
    for (const auto& member : *members) {
        const KyJsonContainer& v = member.second.value;
        // Creates the entry with default parameters or reuses the existing one, so a second load
        // changes only what its members set.
        KyEntry& e = m_entries[hashFnv32(member.second.name.c_str())];
        std::string assetName;
        if (v["FontAsset"].getValue(assetName) && factory && factory->doesAssetExist<KyFontAsset>(assetName.c_str())) {
            KyFontAsset* font = factory->createAsset<KyFontAsset>(assetName.c_str());
            // The new reference is taken before the old one is given back, so reloading the same
            // font does not drop its last reference in between.
            if (e.fontAsset) factory->releaseAsset(e.fontAsset);
            e.fontAsset = font;
        }
        KyFontDrawParams& p = e.params;
        bool on = false;
        if (v["ForceUC"].getValue(on) && on) p.flags |= KyFontDrawParams::kForceUpperCase;
        if (v["ForceLC"].getValue(on) && on) p.flags |= KyFontDrawParams::kForceLowerCase;
        v["Size"].getValue(p.size);
        v["Weight"].getValue(p.weight);
        v["Softness"].getValue(p.softness);
        fontDBReadColor(v["Color"], p.color);
        v["OutlineWeight"].getValue(p.outlineWeight);
        v["OutlineSoftness"].getValue(p.outlineSoftness);
        fontDBReadColor(v["OutlineColor"], p.outlineColor);
        v["Slant"].getValue(p.slant);
        int tab = p.tabSize;
        if (v["TabSize"].getValue(tab)) p.tabSize = tab;
        v["Stretch"].getValue(p.stretch);
    }
}

void KyFontDB::release() {
    KyAssetFactory* factory = KyAssetFactory::instance();
    for (auto& entry : m_entries)
        if (entry.second.fontAsset && factory) factory->releaseAsset(entry.second.fontAsset);
    m_entries.clear();
    // Forgotten too, so a name still missing after a new init is logged again.
    m_reportedMissing.clear();
    // Tells holders of entry addresses that those are no longer good.
    m_revision = nextRevision();
    if (m_db && factory) factory->releaseAsset(m_db);
    m_db = nullptr;
}

const KyFontDB::KyEntry& KyFontDB::getFont(const char* name) const {
    // A null name is looked up as the empty name, and neither is logged when absent.
    const uint32_t key = hashFnv32(name ? name : "");
    auto it = m_entries.find(key);
    if (it != m_entries.end()) return it->second;
    // A named font the database lacks draws in the default style: once per name.
    if (name && *name && m_reportedMissing.insert(key).second) kyLog("fonts: no font \"%s\" in FontDB\n", name);
    return m_default;
}
