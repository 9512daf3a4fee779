/*
 * Normalises path text and moves whole files through the KyFile instance. The text helpers begin
 * with fixSlashes(), so they need to search for "/" alone. The file helpers open, transfer and
 * close within one call.
 */
#include "KyFileUtil.h"

#include "KyFile.h"

std::string KyFileUtil::fixSlashes(const std::string& path) {
    std::string out;
    out.reserve(path.size());
    for (char c : path) {
        if (c == '\\') c = '/';
        // Tested after the conversion, so a mixed run of both slash kinds collapses too.
        if (c == '/' && !out.empty() && out.back() == '/') continue;
        out.push_back(c);
    }
    return out;
}

std::string KyFileUtil::fixPath(const std::string& path) {
    std::string out = fixSlashes(path);
    if (!out.empty() && out.back() != '/') out.push_back('/');
    return out;
}

std::string KyFileUtil::getBaseName(const std::string& path) {
    std::string fixed = fixSlashes(path);
    size_t slash = fixed.rfind('/');
    std::string name = slash == std::string::npos ? fixed : fixed.substr(slash + 1);
    // Only the last extension goes: "a/pack.tar.gz" gives "pack.tar", and ".config" gives an empty
    // name.
    size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.resize(dot);
    return name;
}

std::string KyFileUtil::getDirectory(const std::string& path) {
    std::string fixed = fixSlashes(path);
    size_t slash = fixed.rfind('/');
    if (slash == std::string::npos) return std::string();
    return fixed.substr(0, slash);
}

bool KyFileUtil::loadFile(const std::string& path, KyArray<uint8_t>& data) {
    KyFile* file = KyFile::instance();
    if (!file) return false;
    KyFileHandle* handle = file->open(path, KyFile::kModeRead);
    if (!handle) return false;
    const int32_t size = file->size(handle);
    bool ok = false;
    if (size >= 0) {
        const int32_t at = data.size();
        data.resize(at + size);
        const int32_t got = file->read(handle, data.data() + at, size);
        // Drops the bytes that were not filled; after a failed read only the earlier contents of
        // `data` remain.
        data.resize(at + (got > 0 ? got : 0));
        ok = got == size;
    }
    file->close(handle);
    return ok;
}

bool KyFileUtil::saveFile(const std::string& path, const void* data, int32_t size) {
    KyFile* file = KyFile::instance();
    if (!file || size < 0) return false;
    KyFileHandle* handle = file->open(path, KyFile::kModeWrite);
    if (!handle) return false;
    // For size 0 opening the file is enough, since write mode creates or truncates it.
    const int32_t written = size > 0 ? file->write(handle, data, size) : 0;
    const bool closed = file->close(handle);
    return written == size && closed;
}
