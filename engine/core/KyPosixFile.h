#pragma once
// The file service on POSIX systems: stdio streams and POSIX folders. Paths
// are used as given (relative ones against the working folder). A path at or
// above PATH_MAX bytes, or holding a zero byte, fails instead of being cut.
#include "KyFile.h"

class KyPosixFile final : public KySystemComponentT<KyPosixFile, KyFile> {
public:
    static constexpr const char* kComponentName = "KyPosixFile";

    // Root as KyFile::init. With a game name, the save folder becomes
    // $XDG_DATA_HOME (or ~/.local/share) + "/Tallowin/" + name + "/", created
    // when missing; false (save path unchanged) when that fails. An empty game
    // name leaves the save path empty.
    bool init(const std::string& rootPath, const std::string& gameName);

    void resetInstance() override;

    bool exists(const std::string& path) override;
    int32_t size(KyFileHandle* handle) override;
    int32_t size(const std::string& path) override;
    KyFileHandle* open(const std::string& path, int mode) override;
    bool close(KyFileHandle* handle) override;
    int32_t read(KyFileHandle* handle, void* buffer, int32_t count) override;
    int32_t write(KyFileHandle* handle, const void* buffer, int32_t count) override;
    bool seek(KyFileHandle* handle, int32_t position) override;
    int32_t tell(KyFileHandle* handle) override;
    // Names in byte-wise order; dot-files count as hidden and are skipped.
    void enumerateFiles(std::vector<std::string>& names, const std::string& folder,
                        const std::string& pattern) override;
    uint32_t hashFile(const std::string& path, uint32_t start) override;
    bool createDirectory(const std::string& path) override;
    bool remove(const std::string& path) override;

    // True when the path can be handed to the system unchanged.
    static bool isUsablePath(const std::string& path);
};
