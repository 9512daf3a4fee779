#include "KyLocalSteamStorage.h"

#include "KyLog.h"

#include "KySys.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Creates every missing folder of a path ending in "/".
bool makeFolders(const std::string& folder) {
    for (size_t i = 1; i < folder.size(); ++i) {
        if (folder[i] != '/') continue;
        const std::string part = folder.substr(0, i);
        if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    struct stat st;
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Makes a finished rename durable; failure here does not undo the rename.
void syncFolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}
}  // namespace

bool KyLocalSteamStorage::init(const std::string& baseFolder, uint64_t userId) {
    m_userDataFolder.clear();
    m_remoteFolder.clear();
    const std::string folder = userFolder(baseFolder, userId);
    if (folder.empty()) return false;
    const std::string userData = folder + "UserData/";
    const std::string remote = folder + "RemoteStorage/";
    if (!makeFolders(userData) || !makeFolders(remote)) {
        kyLog("KyLocalSteamStorage: unable to create %s (%s)\n", folder.c_str(), std::strerror(errno));
        return false;
    }
    m_userDataFolder = userData;
    m_remoteFolder = remote;
    return true;
}

std::string KyLocalSteamStorage::userFolder(const std::string& baseFolder, uint64_t userId) {
    if (baseFolder.empty()) return std::string();
    std::string base = baseFolder;
    if (base.back() != '/') base.push_back('/');
    return base + "Steam/" + std::to_string(userId) + "/";
}

bool KyLocalSteamStorage::isPlainName(const std::string& name) {
    return !name.empty() && name[0] != '.' && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

bool KyLocalSteamStorage::fileExists(const std::string& name) const {
    if (!isReady() || !isPlainName(name)) return false;
    struct stat st;
    return ::stat((m_remoteFolder + name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool KyLocalSteamStorage::fileRead(const std::string& name, KyArray<uint8_t>& data) const {
    if (!isReady() || !isPlainName(name)) return false;
    return readFileAt(m_remoteFolder + name, data);
}

bool KyLocalSteamStorage::fileExistsAt(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool KyLocalSteamStorage::readFileAt(const std::string& path, KyArray<uint8_t>& data) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    bool ok = false;
    if (std::fseek(f, 0, SEEK_END) == 0) {
        const long size = std::ftell(f);
        if (size >= 0 && size <= long(INT32_MAX) - data.size() && std::fseek(f, 0, SEEK_SET) == 0) {
            const int32_t start = data.size();
            data.resize(start + int32_t(size));
            const size_t got = size > 0 ? std::fread(data.data() + start, 1, size_t(size), f) : 0;
            ok = got == size_t(size);
            if (!ok) data.resize(start + int32_t(got));
        }
    }
    std::fclose(f);
    if (!ok) kyLog("KyLocalSteamStorage: unable to read %s%s\n", path.c_str(), "");
    return ok;
}

bool KyLocalSteamStorage::fileWrite(const std::string& name, const void* data, int32_t size) {
    if (!isReady() || !isPlainName(name)) {
        kyLog("KyLocalSteamStorage: no remote storage for \"%s\"%s\n", name.c_str(), "");
        return false;
    }
    return writeFileAtomic(m_remoteFolder + name, data, size);
}

bool KyLocalSteamStorage::writeFileAtomic(const std::string& path, const void* data, int32_t size) {
    if (size < 0 || (size > 0 && !data)) return false;
    const std::string temp = path + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        kyLog("KyLocalSteamStorage: unable to write %s (%s)\n", temp.c_str(), std::strerror(errno));
        return false;
    }
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    int32_t done = 0;
    bool ok = true;
    while (ok && done < size) {
        const ssize_t n = ::write(fd, bytes + done, size_t(size - done));
        if (n > 0) done += int32_t(n);
        else if (n < 0 && errno == EINTR) continue;
        else ok = false;
    }
    ok = ok && ::fsync(fd) == 0;
    const int savedErrno = errno;
    ok = (::close(fd) == 0) && ok;
    if (ok && ::rename(temp.c_str(), path.c_str()) == 0) {
        syncFolderOf(path);
        return true;
    }
    kyLog("KyLocalSteamStorage: unable to write %s (%s)\n", path.c_str(),
            std::strerror(ok ? errno : savedErrno));
    ::unlink(temp.c_str());
    return false;
}

bool KyLocalSteamStorage::keepAsPrevious(const std::string& path) {
    if (!fileExistsAt(path)) return true;
    const std::string previous = previousOf(path);
    const std::string temp = previous + ".tmp";
    ::unlink(temp.c_str());
    if (::link(path.c_str(), temp.c_str()) != 0) {
        // A folder without hard links gets a copy.
        KyArray<uint8_t> bytes;
        return readFileAt(path, bytes) && writeFileAtomic(previous, bytes.data(), bytes.size());
    }
    if (::rename(temp.c_str(), previous.c_str()) != 0) {
        kyLog("KyLocalSteamStorage: unable to keep %s (%s)\n", previous.c_str(), std::strerror(errno));
        ::unlink(temp.c_str());
        return false;
    }
    syncFolderOf(previous);
    return true;
}

namespace {
// A new file with the bytes, failing when the name is taken (errno EEXIST).
bool writeNewFile(const std::string& path, const KyArray<uint8_t>& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    int32_t done = 0;
    bool ok = true;
    while (ok && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, size_t(bytes.size() - done));
        if (n > 0) done += int32_t(n);
        else if (n < 0 && errno == EINTR) continue;
        else ok = false;
    }
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (!ok) ::unlink(path.c_str());
    return ok;
}
}  // namespace

std::string KyLocalSteamStorage::keepRejected(const std::string& path) {
    constexpr int kMaxKept = 9999;
    KyArray<uint8_t> bytes;
    bool haveBytes = false;
    for (int n = 1; n <= kMaxKept; ++n) {
        const std::string kept = path + ".bad-" + std::to_string(n);
        if (::link(path.c_str(), kept.c_str()) == 0) {
            syncFolderOf(kept);
            return kept;
        }
        if (errno == EEXIST) continue;
        // No hard links here: the bytes are copied.
        if (!haveBytes) {
            bytes.clear();
            if (!readFileAt(path, bytes)) break;
            haveBytes = true;
        }
        if (writeNewFile(kept, bytes)) {
            syncFolderOf(kept);
            return kept;
        }
        if (errno != EEXIST) break;
    }
    kyLog("KyLocalSteamStorage: unable to keep %s aside (%s)\n", path.c_str(), std::strerror(errno));
    return std::string();
}
