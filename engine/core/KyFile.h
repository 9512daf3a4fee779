#pragma once
// The engine's file-system service: every load and save goes through the one
// instance. Paths are UTF-8 with "/" separators; folder paths end in "/".
// After init the two paths do not change; each handle belongs to the caller
// that opened it until it is closed.
#include "KySystemComponent.h"

#include <cstdint>
#include <string>
#include <vector>

// Opaque open file; defined by the platform's implementation.
struct KyFileHandle;

class KyFile : public KySystemComponent {
public:
    enum Mode : int { kModeRead = 0, kModeWrite = 1, kModeReadUpdate = 2 };

    KyFile();
    ~KyFile() override;

    static KyFile* instance() { return s_file; }

    // Stores the root normalised with one trailing "/"; always true.
    bool init(const std::string& rootPath);

    virtual bool exists(const std::string& path) = 0;
    // Byte count of an open file; its position is preserved. -1 on failure.
    virtual int32_t size(KyFileHandle* handle) = 0;
    // Byte count of a file (low 32 bits), 0 for a folder, -1 when missing.
    virtual int32_t size(const std::string& path) = 0;
    // Null for a mode other than the three above or when it cannot be opened.
    virtual KyFileHandle* open(const std::string& path, int mode) = 0;
    // Releases the handle in every case; true when the close succeeded.
    virtual bool close(KyFileHandle* handle) = 0;
    virtual int32_t read(KyFileHandle* handle, void* buffer, int32_t count) = 0;
    virtual int32_t write(KyFileHandle* handle, const void* buffer, int32_t count) = 0;
    // Position from the start of the file.
    virtual bool seek(KyFileHandle* handle, int32_t position) = 0;
    virtual int32_t tell(KyFileHandle* handle) = 0;
    // Appends the names (not paths) of the visible files and folders of
    // `folder` that match the glob `pattern`; "." and ".." are never listed.
    virtual void enumerateFiles(std::vector<std::string>& names, const std::string& folder,
                                const std::string& pattern) = 0;
    // 32-bit FNV-1a continued from `start` over every byte of the file;
    // `start` unchanged when the file cannot be opened or read whole.
    virtual uint32_t hashFile(const std::string& path, uint32_t start) = 0;
    // Creates the folder and every missing parent; true when it exists after.
    virtual bool createDirectory(const std::string& path) = 0;
    virtual bool remove(const std::string& path) = 0;

    const std::string& getRootPath() const { return m_rootPath; }
    const std::string& getSavePath() const { return m_savePath; }

protected:
    static void clearFileInstance() { s_file = nullptr; }

    std::string m_rootPath;
    std::string m_savePath;

private:
    inline static KyFile* s_file = nullptr;
};
