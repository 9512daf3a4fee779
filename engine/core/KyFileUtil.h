#pragma once
// Path helpers (pure text, never touch the file system; every path comes out
// with "/" separators) and whole-file reads and writes through KyFile.
#include "KyArray.h"

#include <cstdint>
#include <string>

class KyFileUtil {
public:
    // Backslashes become "/" and every run of "/" collapses to one.
    static std::string fixSlashes(const std::string& path);
    // fixSlashes, plus a trailing "/" when the result is not empty.
    static std::string fixPath(const std::string& path);
    // File name without folder and without its last extension.
    static std::string getBaseName(const std::string& path);
    // Text before the last "/" of the fixed path; "" when there is none.
    static std::string getDirectory(const std::string& path);

    // Appends the whole file to `data`; true when every byte was read. A
    // partial read keeps the bytes that were read. False without KyFile.
    static bool loadFile(const std::string& path, KyArray<uint8_t>& data);
    // Writes (creating or truncating) the file; true when all bytes were written.
    static bool saveFile(const std::string& path, const void* data, int32_t size);
};
