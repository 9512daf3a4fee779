#pragma once
// Reader of one asset package. Opened once and kept open; every entry read
// seeks and reads through the single file, so one thread uses it at a time
// (the main thread). Corrupt or truncated packages are refused, never read
// past their end.
#include "KyArray.h"
#include "KyPackageFormat.h"
#include "KyReadStream.h"

#include <map>
#include <memory>
#include <string>

class KyPackage {
public:
    enum FindResult { kNotFound = 0, kFound = 1, kSeekFailed = 2 };

    KyPackage() = default;
    ~KyPackage() { close(); }
    KyPackage(const KyPackage&) = delete;
    KyPackage& operator=(const KyPackage&) = delete;

    // Opens and indexes the package file. False when already open or on any
    // failed check; the package is then closed.
    bool open(const char* path);
    // The same over any stream, which the package then owns (memory, tests).
    bool open(std::unique_ptr<KyReadStream> stream, const char* name = "package");
    void close();
    bool isOpen() const { return m_file != nullptr; }

    // Key: type + "/" + name + suffix. On kFound the entry is copied out and
    // the file is positioned at its data.
    FindResult findEntry(const char* type, const char* name, const char* suffix, KyPackageEntry& entry);
    // Decodes an entry found in this package into data (resized to the raw
    // size): decoder success, exactly the raw size, and the raw-data hash must
    // all hold. Codes other than 1, 2, 3 are stored bytes.
    bool readEntry(const KyPackageEntry& entry, KyArray<uint8_t>& data);

    // Decodes an entry as a zlib stream whatever its code says, checking only
    // the produced size (the asset list and the metadata are read this way).
    bool readZlibEntry(const KyPackageEntry& entry, KyArray<uint8_t>& data);

    const std::string& getSku() const { return m_sku; }
    // The path or name it was opened with; empty when closed.
    const std::string& getName() const { return m_name; }
    const std::map<std::string, KyPackageEntry>& getDirectory() const { return m_directory; }

private:
    bool fail(const char* name, const char* reason);
    // Shared start of both entry reads: checks the entry's raw size against
    // the limit, seeks to its data and sizes `data` to the raw size; `out`
    // is pointed at the bytes when there are any (it keeps the caller's
    // one-byte stand-in otherwise). False, with `data` empty after a failed
    // allocation, when the read cannot start.
    bool beginRead(const KyPackageEntry& entry, KyArray<uint8_t>& data, uint8_t*& out);
    bool parseDirectory(const uint8_t* dir, uint32_t dirSize, uint32_t entryCount, uint32_t fileSize,
                        const char* name);

    std::string m_sku;
    std::string m_name;
    std::map<std::string, KyPackageEntry> m_directory;
    std::unique_ptr<KyReadStream> m_file;
};
