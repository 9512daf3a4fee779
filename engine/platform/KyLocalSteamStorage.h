#pragma once
// Local stand-in for the Steam client's per-user storage: a user-data folder
// (plain files the game reads and writes itself) and remote storage (named
// files the client would also keep in the cloud), both per user id under a
// base folder:
//   <base>Steam/<user id>/UserData/
//   <base>Steam/<user id>/RemoteStorage/
// Every write goes to a temporary file in the same folder, is flushed to disk
// and renamed over the old file, so a crash mid-write leaves the old file
// whole. Main thread only.
#include "KyArray.h"

#include <cstdint>
#include <string>

class KyLocalSteamStorage {
public:
    // Creates both folders when missing; false (logged) when that fails or the
    // base folder is empty.
    bool init(const std::string& baseFolder, uint64_t userId);
    bool isReady() const { return !m_userDataFolder.empty(); }

    // Ends in "/"; empty before a successful init.
    const std::string& getUserDataFolder() const { return m_userDataFolder; }
    const std::string& getRemoteFolder() const { return m_remoteFolder; }

    // Remote storage by file name: a plain name (no "/", not starting with
    // "."); other names fail.
    bool fileExists(const std::string& name) const;
    // Appends the whole file to `data`; false unless every byte was read.
    bool fileRead(const std::string& name, KyArray<uint8_t>& data) const;
    bool fileWrite(const std::string& name, const void* data, int32_t size);

    // "<base>Steam/<user id>/", with one "/" after the base; "" for no base.
    static std::string userFolder(const std::string& baseFolder, uint64_t userId);

    // Replaces `path` with the bytes through "<path>.tmp", fsync and rename;
    // false (logged, old file untouched) when any step fails.
    static bool writeFileAtomic(const std::string& path, const void* data, int32_t size);

private:
    static bool isPlainName(const std::string& name);

    std::string m_userDataFolder;
    std::string m_remoteFolder;
};
