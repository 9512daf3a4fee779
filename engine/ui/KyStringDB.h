#pragma once
// The localised text of the current language. Every user-visible text is
// named by a string id; getString turns the id into UTF-8 text. One string
// asset (KyStringAsset) exists per language, named by its code; it holds
// "Options" (the word-wrap options "WW_PROHIBITION" and "WW_NOHANGULWRAP"),
// "Strings" (id -> text), "AssetRules" (rule name -> id -> text, applied when
// the asset rule holds) and "CharCodes" (from -> to, substituted in every
// string). Ids are kept only as their 32-bit FNV-1a hash. Main thread only.
#include "KySystemComponent.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class KyJsonContainer;

class KyStringDB final : public KySystemComponentT<KyStringDB> {
public:
    static constexpr const char* kComponentName = "KyStringDB";
    // A "CharCodes" member stops substituting in one string after this many
    // replacements, or once the string would grow past kMaxStringBytes (a
    // substitution that keeps producing its own key, or grows without end).
    static constexpr int kMaxCharCodeReplacements = 4096;
    static constexpr size_t kMaxStringBytes = 256 * 1024;

    // Languages := the names of every string asset; then the platform's
    // language ("en" without one). Always true.
    bool init();
    void release() override;

    // Nothing reloads when `code` is the current language. A code without a
    // string asset falls back to "en". The East-Asian flag follows the
    // language; the table is emptied and loaded again. True.
    bool setLanguage(const std::string& code);
    const std::string& getLanguage() const { return m_language; }
    // "ja", "ko", "zh-hant" or "zh-hans".
    bool isEastAsian() const { return m_eastAsian; }
    const std::vector<std::string>& getLanguages() const { return m_languages; }

    // The text of the id; for an id that is not in the table "@" + id, held
    // in one member that the next missing id overwrites, and the first time
    // in a language the log line `strings: no string "<id>" ...`.
    const std::string& getString(const char* id);
    bool hasString(const char* id) const;

    // Applies one string asset's document over the table: the options, the
    // strings, the overrides of the asset rules that hold (none without an
    // asset factory) and the character substitutions. A "CharCodes" member
    // with an empty key, or whose text contains its key, is skipped.
    void applyDocument(const KyJsonContainer& doc);
    int32_t getStringCount() const { return int32_t(m_strings.size()); }
    // Counts the changes of the table (a language set, a document applied,
    // the table released): whoever keeps text laid out from it compares
    // this to know when to lay it out again.
    uint32_t getRevision() const { return m_revision; }

private:
    void load();
    void applyCharCode(const std::string& from, const std::string& to);

    std::vector<std::string> m_languages;
    std::unordered_map<uint32_t, std::string> m_strings;
    std::string m_language;
    bool m_eastAsian = false;
    std::string m_missing;
    std::unordered_set<uint32_t> m_reportedMissing;
    void changed() { m_revision = ++s_lastRevision; }

    uint32_t m_revision = 0;
    // Revisions are unique over all tables, so that a table made anew does
    // not repeat an old one's.
    inline static std::atomic<uint32_t> s_lastRevision{0};
};
