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

    // Saved files keep their last good generation beside them, and a file
    // that failed its checks is kept aside before anything replaces it:
    //   <path>.prev    the generation before the current one
    //   <path>.bad-N   rejected files, N = 1, 2, ... (never overwritten)
    static bool fileExistsAt(const std::string& path);
    // Appends the whole file to `data`; false unless every byte was read.
    static bool readFileAt(const std::string& path, KyArray<uint8_t>& data);
    static std::string previousOf(const std::string& path) { return path + ".prev"; }
    // Makes the file at `path` the previous generation (a link renamed over
    // "<path>.prev"; `path` itself is untouched). True when there is no
    // file; false (logged) when it could not be kept.
    static bool keepAsPrevious(const std::string& path);
    // Keeps the file at `path` under the first free "<path>.bad-N"; the name
    // it got, or "" (logged) when it could not be kept. `path` stays.
    static std::string keepRejected(const std::string& path);

private:
    static bool isPlainName(const std::string& name);

    std::string m_userDataFolder;
    std::string m_remoteFolder;
};
