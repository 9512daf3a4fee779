#pragma once
// Shared helpers of the core tests: fixture bytes and the every-kind document
// that the fixtures under tests/data/core hold.
#include "KyReadRest.h"
#include "KyJsonContainer.h"

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

inline std::vector<uint8_t> readFixture(const std::string& name) {
    std::ifstream in(std::string(KY_TEST_DATA_DIR) + "/core/" + name, std::ios::binary);
    return kyReadRestBytes(in);
}

// {"i": 1, "f": 1.5, "b": true, "s": "text", "long": "a string of some length",
//  "a": [null, 2, "text"], "o": {"x": -1}, "l": 2^40 (int64), "bin": 01 02 03 04 05}
inline KyJsonContainer everyKindDocument() {
    KyJsonContainer doc;
    doc["i"].putValue(1);
    doc["f"].putValue(1.5f);
    doc["b"].putValue(true);
    doc["s"].putValue("text");
    doc["long"].putValue("a string of some length");
    doc["a"].append();
    doc["a"].append().putValue(2);
    doc["a"].append().putValue("text");
    doc["o"]["x"].putValue(-1);
    doc["l"].putValue(int64_t(1) << 40);
    doc["bin"].putValue("\x01\x02\x03\x04\x05", 5);
    return doc;
}

// Switches LC_NUMERIC to a locale with a decimal comma for the life of the
// object: an installed one, or one built with localedef into a private folder.
// active() is false when neither is possible.
class KyCommaLocale {
public:
    KyCommaLocale() {
        const char* current = std::setlocale(LC_NUMERIC, nullptr);
        m_saved = current ? current : "C";
        for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8"})
            if (std::setlocale(LC_NUMERIC, name)) {
                activate();
                return;
            }
        char folder[] = "/tmp/ky_locale_XXXXXX";
        if (!mkdtemp(folder)) return;
        m_folder = folder;
        std::string command = "localedef -i de_DE -f UTF-8 " + m_folder + "/de_DE.UTF-8 >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0 && !std::ifstream(m_folder + "/de_DE.UTF-8/LC_NUMERIC")) return;
        setenv("LOCPATH", m_folder.c_str(), 1);
        if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) activate();
    }
    ~KyCommaLocale() {
        std::setlocale(LC_NUMERIC, m_saved.c_str());
        if (!m_folder.empty()) {
            unsetenv("LOCPATH");
            std::system(("rm -rf " + m_folder).c_str());
        }
    }
    bool active() const { return m_active; }

private:
    void activate() {
        char text[16];
        std::snprintf(text, sizeof(text), "%.1f", 1.5);
        m_active = std::string(text) == "1,5";
    }

    std::string m_saved;
    std::string m_folder;
    bool m_active = false;
};
