/*
 * Turns string ids into the text of the current language through a table keyed by hash. init
 * collects the language names before it sets one, because setLanguage falls back to "en" for a
 * code outside that list. setLanguage empties the table, and load borrows the language's asset
 * while applyDocument copies its texts. Within a document the order matters: plain strings, then
 * rule overrides, then character codes over whatever the table holds.
 */
#include "KyStringDB.h"

#include "KyAssetFactory.h"
#include "KyHash.h"
#include "KyJsonContainer.h"
#include "KyLog.h"
#include "KyStringAsset.h"
#include "KySys.h"
#include "KyWordWrap.h"

#include <algorithm>

bool KyStringDB::init() {
    m_languages.clear();
    if (KyAssetFactory* factory = KyAssetFactory::instance()) m_languages = factory->getAssetNames<KyStringAsset>();
    const KySys* sys = KySys::instance();
    const std::string code = sys && !sys->getLanguage().empty() ? sys->getLanguage() : std::string("en");
    return setLanguage(code);
}

void KyStringDB::release() {
    m_strings.clear();
    m_reportedMissing.clear();
    m_languages.clear();
    // Emptied so that a later init does not take its language for the current one, which would
    // return early and leave the table empty.
    m_language.clear();
    m_eastAsian = false;
    changed();
}

bool KyStringDB::setLanguage(const std::string& code) {
    if (code == m_language) return true;
    m_language = code;
    if (std::find(m_languages.begin(), m_languages.end(), code) == m_languages.end()) m_language = "en";
    m_eastAsian = m_language == "ja" || m_language == "ko" || m_language == "zh-hant" || m_language == "zh-hans";
    m_strings.clear();
    m_reportedMissing.clear();
    // Counted here as well as in applyDocument, because load may find no asset and the emptied
    // table is a change too. A switch that loads its asset therefore takes two revisions.
    changed();
    load();
    return true;
}

void KyStringDB::load() {
    KyAssetFactory* factory = KyAssetFactory::instance();
    KyStringAsset* asset = factory ? factory->createAsset<KyStringAsset>(m_language.c_str()) : nullptr;
    if (!asset) {
        kyLog("strings: no string table \"%s\"\n", m_language.c_str());
        return;
    }
    applyDocument(asset->getData());
    factory->releaseAsset(asset);
}

void KyStringDB::applyDocument(const KyJsonContainer& doc) {
    changed();
    // Starts from the options in force, so an option for which getValue returns false keeps its
    // present bit.
    uint32_t options = KyWordWrap::getOptions();
    bool on = false;
    if (doc["Options"]["WW_PROHIBITION"].getValue(on))
        options = on ? options | KyWordWrap::kProhibition : options & ~KyWordWrap::kProhibition;
    if (doc["Options"]["WW_NOHANGULWRAP"].getValue(on))
        options = on ? options | KyWordWrap::kNoHangulWrap : options & ~KyWordWrap::kNoHangulWrap;
    KyWordWrap::setOptions(options);

    // A later store replaces the text under the same hash, which is how rule tables override plain
    // strings. Two ids with equal hashes would share one entry, and the last one stored wins.
    auto store = [this](const KyJsonContainer& table) {
        if (const KyJsonContainer::Object* members = table.getObject())
            for (const auto& entry : *members) m_strings[hashFnv32(entry.second.name.c_str())] = entry.second.value.asString();
    };
    store(doc["Strings"]);
    const KyAssetFactory* factory = KyAssetFactory::instance();
    if (const KyJsonContainer::Object* rules = doc["AssetRules"].getObject())
        for (const auto& rule : *rules)
            if (factory && factory->testAssetRule(rule.second.name.c_str())) store(rule.second.value);
    // The codes run one after another over the whole table, so a later code also sees the text an
    // earlier one put in.
    if (const KyJsonContainer::Object* codes = doc["CharCodes"].getObject())
        for (const auto& code : *codes) {
            const std::string& from = code.second.name;
            const std::string& to = code.second.value.asString();
            // An empty key matches at every position, and replacing "a" by "aa" makes a new match
            // each time, so neither would come to an end by itself.
            if (from.empty() || to.find(from) != std::string::npos) {
                kyLog("strings: character code \"%s\" skipped: %s\n", from.c_str(),
                      from.empty() ? "empty key" : "its text contains its key");
                continue;
            }
            applyCharCode(from, to);
        }
}

void KyStringDB::applyCharCode(const std::string& from, const std::string& to) {
    for (auto& entry : m_strings) {
        std::string& text = entry.second;
        // Each search starts where a new first occurrence can begin: no
        // earlier than the key's length less one before the last replacement.
        size_t at = text.find(from);
        for (int n = 0; at != std::string::npos; ++n) {
            // The subtraction cannot wrap, since a match proves that the text is at least as long
            // as the key. Both limits are tested before replacing, and a string that is stopped
            // keeps the replacements already made.
            if (n == kMaxCharCodeReplacements || text.size() - from.size() + to.size() > kMaxStringBytes) {
                kyLog("strings: character code \"%s\" stopped after %d replacements\n", from.c_str(), n);
                break;
            }
            text.replace(at, from.size(), to);
            // Steps back because a replacement can complete a new key across its seam: taking "ab"
            // out of "aabb" at 1 leaves "ab", and the search from 1 - 1 = 0 finds it. Near the
            // start it begins at 0, as the unsigned difference would wrap.
            at = text.find(from, at >= from.size() - 1 ? at - (from.size() - 1) : 0);
        }
    }
}

// The reference points into the table, which setLanguage and release empty, or to m_missing, so
// text needed for longer has to be copied. A null id is looked up as the empty one.
const std::string& KyStringDB::getString(const char* id) {
    const char* key = id ? id : "";
    auto it = m_strings.find(hashFnv32(key));
    if (it != m_strings.end()) return it->second;
    // Once per id and language: the text shown is the "@" form.
    if (m_reportedMissing.insert(hashFnv32(key)).second)
        kyLog("strings: no string \"%s\" in \"%s\" (shown as \"@%s\")\n", key, m_language.c_str(), key);
    m_missing = std::string("@") + key;
    return m_missing;
}

bool KyStringDB::hasString(const char* id) const { return m_strings.count(hashFnv32(id ? id : "")) != 0; }
