/*
 * Implements file access on stdio streams and POSIX directory calls. An open file travels as a
 * heap-allocated handle that owns its stream from open to close, and reading, writing, seeking and
 * handle sizing all share that stream's one position. Operations on paths go through isUsablePath
 * before the system sees the name, so an unusable path ends as an ordinary failure. init runs the
 * base set-up first, then finds the user's data folder and creates the save folder with
 * createDirectory.
 */
#include "KyPosixFile.h"

#include "KyLog.h"

#include "KyArray.h"
#include "KyFileUtil.h"
#include "KyHash.h"
#include "KySys.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fnmatch.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

// open fills both fields before it hands the handle out, so the other methods test the handle for
// null but not its stream.
struct KyFileHandle {
    FILE* stream = nullptr;
    std::string path;
};

namespace {

void logLine(const char* format, const char* a, const char* b) {
    kyLog(format, a, b);
}

// The per-user data folder: $XDG_DATA_HOME when it is an absolute path,
// otherwise the home folder's ".local/share". Empty when neither is known.
std::string userDataFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return xdg;
    const char* home = std::getenv("HOME");
    if (!home || !home[0]) {
        // With HOME unset or empty, the password database supplies the folder. pw_dir points into
        // storage that a later getpwuid call may overwrite, so the result is copied into a string
        // before returning.
        const passwd* pw = getpwuid(getuid());
        home = pw ? pw->pw_dir : nullptr;
    }
    if (!home || !home[0]) return std::string();
    return std::string(home) + "/.local/share";
}

}  // namespace

bool KyPosixFile::isUsablePath(const std::string& path) {
    // PATH_MAX counts the terminating zero, hence the strict comparison: with a limit of 4096,
    // 4095 bytes still pass. An embedded zero would end c_str() early and name a different file.
    return !path.empty() && path.size() < size_t(PATH_MAX) && path.find('\0') == std::string::npos;
}

void KyPosixFile::resetInstance() {
    KySystemComponentT<KyPosixFile, KyFile>::resetInstance();
    clearFileInstance();
}

bool KyPosixFile::init(const std::string& rootPath, const std::string& gameName) {
    // The base init is not undone when a save folder step below returns false.
    if (!KyFile::init(rootPath)) return false;
    if (gameName.empty()) return true;
    std::string base = userDataFolder();
    if (base.empty()) {
        logLine("KyPosixFile: no user data folder for %s%s\n", gameName.c_str(), "");
        return false;
    }
    std::string folder = KyFileUtil::fixPath(base + "/Tallowin/" + gameName);
    if (!createDirectory(folder)) {
        logLine("KyPosixFile: unable to create the save folder %s (%s)\n", folder.c_str(), std::strerror(errno));
        return false;
    }
    m_savePath = folder;
    return true;
}

bool KyPosixFile::exists(const std::string& path) {
    struct stat st;
    return isUsablePath(path) && ::stat(path.c_str(), &st) == 0;
}

int32_t KyPosixFile::size(KyFileHandle* handle) {
    if (!handle) return -1;
    // Measures by seeking to the end, which also flushes buffered writes so they count, then
    // returns to the remembered position so the caller's next read or write is undisturbed.
    long at = std::ftell(handle->stream);
    if (at < 0 || std::fseek(handle->stream, 0, SEEK_END) != 0) return -1;
    long end = std::ftell(handle->stream);
    std::fseek(handle->stream, at, SEEK_SET);
    return end < 0 ? -1 : int32_t(uint32_t(uint64_t(end)));
}

int32_t KyPosixFile::size(const std::string& path) {
    struct stat st;
    if (!isUsablePath(path) || ::stat(path.c_str(), &st) != 0) return -1;
    // A folder counts as 0 bytes, which keeps it apart from the -1 of a missing path.
    if (S_ISDIR(st.st_mode)) return 0;
    return int32_t(uint32_t(uint64_t(st.st_size)));
}

KyFileHandle* KyPosixFile::open(const std::string& path, int mode) {
    const char* modeText = nullptr;
    // "wb" creates the file or empties an existing one, while "rb+" keeps the contents and fails
    // when the file is missing.
    switch (mode) {
    case kModeRead: modeText = "rb"; break;
    case kModeWrite: modeText = "wb"; break;
    case kModeReadUpdate: modeText = "rb+"; break;
    default: return nullptr;
    }
    if (!isUsablePath(path)) return nullptr;
    FILE* stream = std::fopen(path.c_str(), modeText);
    if (!stream) return nullptr;
    struct stat st;
    if (fstat(fileno(stream), &st) == 0 && S_ISDIR(st.st_mode)) {
        std::fclose(stream);  // a folder opens for reading on Linux but reads nothing
        return nullptr;
    }
    KyFileHandle* handle = new KyFileHandle;
    handle->stream = stream;
    handle->path = path;
    return handle;
}

bool KyPosixFile::close(KyFileHandle* handle) {
    if (!handle) return false;
    // fclose writes out what is still buffered, so false can mean that earlier writes were lost.
    // The handle is deleted either way and must not be used again.
    bool ok = std::fclose(handle->stream) == 0;
    delete handle;
    return ok;
}

int32_t KyPosixFile::read(KyFileHandle* handle, void* buffer, int32_t count) {
    // A negative count would become a huge size_t, so it is stopped here. Fewer bytes than asked
    // for means end of file or a read error.
    if (!handle || count <= 0) return 0;
    return int32_t(std::fread(buffer, 1, size_t(count), handle->stream));
}

int32_t KyPosixFile::write(KyFileHandle* handle, const void* buffer, int32_t count) {
    if (!handle || count <= 0) return 0;
    return int32_t(std::fwrite(buffer, 1, size_t(count), handle->stream));
}

bool KyPosixFile::seek(KyFileHandle* handle, int32_t position) {
    // On a kModeReadUpdate stream, C requires a repositioning call such as this one when changing
    // from reading to writing.
    return handle && std::fseek(handle->stream, long(position), SEEK_SET) != -1;
}

int32_t KyPosixFile::tell(KyFileHandle* handle) {
    return handle ? int32_t(std::ftell(handle->stream)) : -1;
}

void KyPosixFile::enumerateFiles(std::vector<std::string>& names, const std::string& folder,
                                 const std::string& pattern) {
    std::string dirPath = KyFileUtil::fixSlashes(folder.empty() ? std::string(".") : folder);
    if (!isUsablePath(dirPath)) return;
    DIR* dir = opendir(dirPath.c_str());
    if (!dir) return;
    // Collected apart from `names`, so that sorting leaves the entries already there untouched and
    // in front. Matching subfolders are listed too, and names come without their folder.
    std::vector<std::string> found;
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.') continue;  // hidden, "." and ".."
        if (fnmatch(pattern.c_str(), entry->d_name, FNM_PERIOD) != 0) continue;
        found.emplace_back(entry->d_name);
    }
    closedir(dir);
    std::sort(found.begin(), found.end());
    names.insert(names.end(), found.begin(), found.end());
}

uint32_t KyPosixFile::hashFile(const std::string& path, uint32_t start) {
    KyFileHandle* handle = open(path, kModeRead);
    if (!handle) return start;
    // A file that cannot be opened, is empty or reads short gives back `start` unchanged, so the
    // result alone does not tell these cases apart.
    uint32_t hash = start;
    int32_t bytes = size(handle);
    if (bytes > 0) {
        KyArray<uint8_t> data;
        data.resize(bytes);
        if (read(handle, data.data(), bytes) == bytes) hash = hashFnv32(data.data(), bytes, start);
    }
    close(handle);
    return hash;
}

bool KyPosixFile::createDirectory(const std::string& path) {
    std::string p = KyFileUtil::fixSlashes(path);
    while (!p.empty() && p.back() == '/') p.pop_back();
    // Nothing left after trimming means either the root folder, which exists, or an empty path,
    // which fails.
    if (p.empty()) return path.find('/') != std::string::npos || path.find('\\') != std::string::npos;
    if (!isUsablePath(p)) return false;
    struct stat st;
    if (::stat(p.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    // Recurses until it meets an existing folder or runs out of parents. For "/a/b/c" with just
    // "/a" present, "/a/b" is made first, then "/a/b/c".
    std::string parent = KyFileUtil::getDirectory(p);
    if (!parent.empty() && !createDirectory(parent)) return false;
    // EEXIST counts as success because another process may create the folder between the stat and
    // the mkdir.
    return ::mkdir(p.c_str(), 0777) == 0 || errno == EEXIST;
}

bool KyPosixFile::remove(const std::string& path) {
    return isUsablePath(path) && std::remove(path.c_str()) == 0;
}
