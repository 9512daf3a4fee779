/*
 * Presents local files, one for each owner and name, as an asynchronous storage service. load and
 * save only queue a request; the network tick takes the whole queue, and answer reads or writes
 * the file and calls back with a result code. Callbacks are raw pointers, so one that dies while
 * its request is queued must be withdrawn with cancel first.
 */
#include "KyTitleStorageManager.h"

#include "KyFile.h"
#include "KyLog.h"
#include "KyTickManager.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {
// Every "/"-separated part is non-empty and does not start with ".".
bool titleStoragePartsSafe(const std::string& path) {
    if (path.empty()) return false;
    size_t start = 0;
    // The test is "<=" so that a trailing "/" is seen as an empty last part: for "a/" the second
    // round starts at 2, finds end at 2 and refuses the path.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        // Refusing a leading "." rules out "." and "..", so a path cannot climb out of its folder.
        if (end == start || path[start] == '.') return false;
        for (size_t i = start; i < end; ++i)
            if (path[i] == '\\' || path[i] == '\0') return false;
        start = end + 1;
    }
    return true;
}
}  // namespace

bool KyTitleStorageManager::init(const std::string& folder) {
    m_folder = folder;
    if (m_folder.empty()) {
        KyFile* file = KyFile::instance();
        // Without a save path the folder stays empty, pathOf answers with an empty path and
        // requests end in kFailure.
        if (file && !file->getSavePath().empty()) m_folder = file->getSavePath() + "TitleStorage/";
    }
    if (KyTickManager* ticks = KyTickManager::instance())
        ticks->registerHandler(this, &KyTitleStorageManager::tick, KyTickPhase::Network);
    return true;
}

void KyTitleStorageManager::release() {
    if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandlers(this);
    // Requests still queued are dropped without a callback.
    m_requests.clear();
    KySystemComponentT<KyTitleStorageManager>::release();
}

std::string KyTitleStorageManager::pathOf(const std::string& owner, const std::string& name) const {
    // An owner is a single path part, while a name may contain subfolders: owner "u1" and name
    // "a/b.bin" give "u1/a/b.bin" below the folder. The folder is joined as it stands, so one
    // passed to init needs its own trailing "/".
    if (m_folder.empty() || owner.find('/') != std::string::npos || !titleStoragePartsSafe(owner) ||
        !titleStoragePartsSafe(name))
        return std::string();
    return m_folder + owner + "/" + name;
}

void KyTitleStorageManager::load(const std::string& owner, const std::string& name, LoadCallback* callback,
                                 int32_t index) {
    Request r;
    r.owner = owner;
    r.name = name;
    r.load = callback;
    r.index = index;
    m_requests.push_back(std::move(r));
}

void KyTitleStorageManager::save(const std::string& owner, const std::string& name, const KyArray<uint8_t>& data,
                                 SaveCallback* callback) {
    Request r;
    r.isSave = true;
    r.owner = owner;
    r.name = name;
    r.data = data;
    r.save = callback;
    m_requests.push_back(std::move(r));
}

void KyTitleStorageManager::cancel(const void* callback) {
    // Only the pointer is cleared and the request stays queued, so a cancelled save still writes
    // its file.
    for (Request& r : m_requests) {
        if (r.load == callback) r.load = nullptr;
        if (r.save == callback) r.save = nullptr;
    }
}

void KyTitleStorageManager::tick(float) {
    // Requests made by the callbacks wait for the next tick.
    std::deque<Request> now;
    now.swap(m_requests);
    for (Request& r : now) answer(r);
}

void KyTitleStorageManager::answer(Request& r) {
    namespace fs = std::filesystem;
    // Being offline takes the same route as a refused name: an empty path, answered with kFailure.
    const std::string path = m_offline ? std::string() : pathOf(r.owner, r.name);
    if (r.isSave) {
        int32_t result = kFailure;
        std::error_code ec;
        // The error code is tested instead of the return value, because create_directories returns
        // false when the folder already exists.
        if (!path.empty() && (fs::create_directories(fs::path(path).parent_path(), ec), !ec)) {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(r.data.data()), r.data.size());
            if (out.good()) result = kSuccess;
        }
        if (result != kSuccess) kyLog("KyTitleStorageManager: %s of %s cannot be saved\n", r.name.c_str(), r.owner.c_str());
        if (r.save) r.save->onSaved(result);
        return;
    }
    KyArray<uint8_t> data;
    int32_t result = kFailure;
    std::error_code ec;
    if (!path.empty()) {
        // A valid name without a regular file is reported as kNotFound, which callers can tell
        // from the kFailure of a refused name.
        if (!fs::is_regular_file(path, ec)) {
            result = kNotFound;
        } else {
            std::ifstream in(path, std::ios::binary);
            const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (!in.bad()) {
                result = kSuccess;
                data.resize(int32_t(bytes.size()));
                for (size_t i = 0; i < bytes.size(); ++i) data[int32_t(i)] = uint8_t(bytes[i]);
            }
        }
    }
    // Failures are reported too, with an empty array, and the index goes back unchanged so that
    // one callback can serve several loads.
    if (r.load) r.load->onLoaded(result, data, r.index);
}
