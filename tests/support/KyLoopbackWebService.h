/*
 * Answers the game's web requests from maps held in memory. A handler parses the posted JSON,
 * turns the enciphered player id back into plain text, then takes the lock and reads or changes
 * the maps, which are keyed by plain ids. Submitted scores and saved files also rewrite the data
 * file while the lock is held; sign-in counts and career results stay in memory. Tests reach the
 * same maps directly through the put and get methods, using plain ids.
 */
#pragma once
// The game's web service on a loopback HTTP server, for tests and for the
// player's local tool (tools/kywebservice): leaderboards, title storage and
// the two analytics posts, with user ids enciphered as the game enciphers
// them (AES-128-CBC over the id zero-padded to whole blocks, Base64), here
// through OpenSSL directly. Boards keep each player's best (largest) value;
// ranks count the better values on the whole board. With a data file the
// boards and files are written there after every change and read back at
// construction. Handlers run on the server's thread; every member takes the
// service's lock.
#include "KyReadRest.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyJsonWriter.h"
#include "KyLoopbackHttpServer.h"

#include <openssl/evp.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

// The handlers installed by attach() keep a pointer to this object, so it must stay alive for as
// long as the server can call them.
class KyLoopbackWebService {
public:
    // The tests' key 00 01 .. 0f and vector 10 11 .. 1f.
    static constexpr uint8_t kTestKey[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    static constexpr uint8_t kTestIv[16] = {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31};
    // The hex texts spell the same bytes as the two arrays above (vector byte 16 is "10"), so a
    // change to one form needs the same change in the other.
    static constexpr const char* kTestKeyHex = "000102030405060708090a0b0c0d0e0f";
    static constexpr const char* kTestIvHex = "101112131415161718191a1b1c1d1e1f";

    // Both pointers must lead to 16 readable bytes. They are copied, so the caller's arrays may go
    // away afterwards. load() runs without the lock because no handler can be attached yet.
    explicit KyLoopbackWebService(const uint8_t* key = kTestKey, const uint8_t* iv = kTestIv,
                                  std::string dataFile = std::string())
        : m_dataFile(std::move(dataFile)) {
        std::memcpy(m_key, key, 16);
        std::memcpy(m_iv, iv, 16);
        load();
    }

    // Answers the six paths on the server.
    void attach(KyLoopbackHttpServer& server) {
        server.setHandler("/analytics/record_signed_in", [this](const KyLoopbackHttpServer::Received& r) {
            return recordSignedIn(r);
        });
        // The body is kept exactly as received, without being parsed, so this path has no
        // bad-request answer.
        server.setHandler("/playtest/career_result", [this](const KyLoopbackHttpServer::Received& r) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_careerResults.push_back(r.body);
            return KyLoopbackHttpServer::Answer{200, "true"};
        });
        server.setHandler("/leaderboards/submit",
                          [this](const KyLoopbackHttpServer::Received& r) { return submit(r); });
        server.setHandler("/leaderboards/retrieve",
                          [this](const KyLoopbackHttpServer::Received& r) { return retrieve(r); });
        server.setHandler("/title_storage/load",
                          [this](const KyLoopbackHttpServer::Received& r) { return loadFile(r); });
        server.setHandler("/title_storage/save",
                          [this](const KyLoopbackHttpServer::Received& r) { return saveFile(r); });
    }

    // The vector is the same on every call, so equal ids give equal text. An empty id gives an
    // empty string, and so does a cipher failure.
    std::string encipher(const std::string& id) const {
        // Rounds up to whole 16-byte blocks: a 17-character id gives (17 + 15) / 16 * 16 = 32
        // bytes, the last 15 of them zero.
        std::vector<uint8_t> buffer((id.size() + 15) / 16 * 16, 0);
        if (!id.empty()) std::memcpy(buffer.data(), id.data(), id.size());
        if (!cipher(true, buffer)) return std::string();
        // EVP_EncodeBlock also writes a terminating zero, hence the extra byte, which the resize
        // below drops. 32 bytes need 4 * (34 / 3) = 44 characters, so 45 are reserved.
        std::string out(4 * ((buffer.size() + 2) / 3) + 1, '\0');
        const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), buffer.data(), int(buffer.size()));
        out.resize(size_t(n));
        return out;
    }
    // False for text that is not Base64 of whole blocks.
    bool decipher(const std::string& text, std::string& id) const {
        std::vector<uint8_t> buffer;
        if (!decodeBase64(text, buffer) || buffer.empty() || buffer.size() % 16 != 0 || !cipher(false, buffer))
            return false;
        // The id ends at the first padding zero. An id that fills its blocks exactly, such as one
        // of 16 characters, has none, and the whole buffer is taken.
        size_t end = 0;
        while (end < buffer.size() && buffer[end] != 0) ++end;
        id.assign(reinterpret_cast<const char*>(buffer.data()), end);
        return true;
    }

    // What the service holds, for tests.
    void putScore(const std::string& board, const std::string& id, int64_t value) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_boards[board][id] = value;
    }
    // Leaves `value` untouched when the board or the player is unknown. It uses find() so that
    // asking creates no rows.
    bool getScore(const std::string& board, const std::string& id, int64_t& value) {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto b = m_boards.find(board);
        if (b == m_boards.end()) return false;
        auto row = b->second.find(id);
        if (row == b->second.end()) return false;
        value = row->second;
        return true;
    }
    // Encodes before taking the lock, and stores the same Base64 form that saveFile() keeps, so
    // loadFile() can send it as it is.
    void putFile(const std::string& id, const std::string& name, const std::vector<uint8_t>& bytes) {
        std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
        text.resize(size_t(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes.data(), int(bytes.size()))));
        std::lock_guard<std::mutex> lock(m_mutex);
        m_files[{id, name}] = text;
    }
    // `bytes` is left as it was when there is no such file. Text read back by load() is not
    // checked there, so decoding can still fail here.
    bool getFile(const std::string& id, const std::string& name, std::vector<uint8_t>& bytes) {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto f = m_files.find({id, name});
        return f != m_files.end() && decodeBase64(f->second, bytes);
    }
    int signIns(const std::string& id) {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto found = m_signIns.find(id);
        return found == m_signIns.end() ? 0 : found->second;
    }
    // Returns a copy, so the caller can walk it while the server's thread goes on appending.
    std::vector<std::string> careerResults() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_careerResults;
    }

private:
    using Answer = KyLoopbackHttpServer::Answer;
    using Received = KyLoopbackHttpServer::Received;

    // Works in place and needs whole blocks. Each call starts a new context from m_key and m_iv,
    // so no chaining carries over between ids.
    bool cipher(bool encrypt, std::vector<uint8_t>& buffer) const {
        if (buffer.empty()) return true;
        EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
        int written = 0;
        // Padding is off, so the output is as long as the input and no final call is needed. With
        // padding on, decryption would hold back the last block and `written` would come out 16
        // short.
        const bool ok = ctx && EVP_CipherInit_ex(ctx, EVP_aes_128_cbc(), nullptr, m_key, m_iv, encrypt ? 1 : 0) == 1 &&
                        EVP_CIPHER_CTX_set_padding(ctx, 0) == 1 &&
                        EVP_CipherUpdate(ctx, buffer.data(), &written, buffer.data(), int(buffer.size())) == 1 &&
                        size_t(written) == buffer.size();
        EVP_CIPHER_CTX_free(ctx);
        return ok;
    }
    // Empty text succeeds with no bytes, which lets saveFile() accept an empty file; decipher()
    // refuses that case itself.
    static bool decodeBase64(const std::string& text, std::vector<uint8_t>& out) {
        out.clear();
        if (text.size() % 4 != 0) return false;
        // EVP_DecodeBlock skips white space at the ends of its input, which would upset the size
        // sums below, so such characters are refused first.
        for (const char c : text)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '/' && c != '=') return false;
        out.resize(text.size() / 4 * 3);
        const int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
        if (n < 0) return false;
        // EVP_DecodeBlock counts padding as zero bytes, so one byte comes off for each '=' at the
        // end: "QQ==" decodes to 3 bytes, of which 1 is kept.
        size_t size = size_t(n);
        if (!text.empty() && text.back() == '=') --size;
        if (text.size() > 1 && text[text.size() - 2] == '=') --size;
        out.resize(size);
        return true;
    }
    // Anything but an object at the top level is refused, so the handlers can look up members by
    // name.
    static bool readBody(const Received& r, KyJsonContainer& doc) {
        KyJsonReader reader;
        return reader.loadFromString(doc, r.body) && doc.getType() == KyJsonContainer::kObject;
    }
    // The reader has two integer types and both count; a score given as a float or as text is
    // refused by submit() and skipped by load().
    static bool isInteger(const KyJsonContainer& v) {
        return v.getType() == KyJsonContainer::kInt || v.getType() == KyJsonContainer::kInt64;
    }
    static std::string write(const KyJsonContainer& doc) {
        KyJsonWriter writer;
        writer.configCompact(true);
        std::string text;
        writer.saveToString(doc, text);
        return text;
    }

    Answer recordSignedIn(const Received& r) {
        KyJsonContainer doc;
        std::string id;
        if (!readBody(r, doc) || !decipher(doc["AuthID"].asString(), id)) return {400, "bad request"};
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_signIns[id];
        return {200, "true"};
    }
    Answer submit(const Received& r) {
        KyJsonContainer doc;
        std::string id;
        if (!readBody(r, doc) || !decipher(doc["AuthID"].asString(), id) || !isInteger(doc["Value"]) ||
            doc["Leaderboard"].asString().empty())
            return {400, "bad request"};
        std::lock_guard<std::mutex> lock(m_mutex);
        const int64_t value = doc["Value"].asInt64();
        auto& rows = m_boards[doc["Leaderboard"].asString()];
        auto found = rows.find(id);
        // Only a larger value replaces the row: after 70, a submitted 50 or 70 changes nothing,
        // yet the answer is still "true".
        if (found == rows.end() || value > found->second) rows[id] = value;
        save();
        return {200, "true"};
    }
    // Entries follow the order of the ids asked for. Ids that cannot be deciphered or have no row
    // are left out, so the answer can be shorter than the request.
    Answer retrieve(const Received& r) {
        KyJsonContainer doc;
        if (!readBody(r, doc) || doc["AuthIDs"].getType() != KyJsonContainer::kArray) return {400, "bad request"};
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto& rows = m_boards[doc["Leaderboard"].asString()];
        KyJsonContainer answer;
        answer.makeArray();
        const KyJsonContainer& ids = doc["AuthIDs"];
        for (int i = 0; i < ids.size(); ++i) {
            std::string id;
            if (!decipher(ids[i].asString(), id)) continue;
            auto found = rows.find(id);
            if (found == rows.end()) continue;
            // Equal values share a rank and the next one skips: 50, 40, 40, 30 rank 1, 2, 2, 4.
            // Each id found costs one pass over the board.
            int rank = 1;
            for (const auto& other : rows) rank += other.second > found->second;
            KyJsonContainer& e = answer.append();
            e["AuthID"].putValue(encipher(id));
            e["Rank"].putValue(rank);
            e["Value"].putValue(found->second);
        }
        return {200, write(answer)};
    }
    Answer loadFile(const Received& r) {
        KyJsonContainer doc;
        std::string id;
        if (!readBody(r, doc) || !decipher(doc["AuthID"].asString(), id)) return {400, "bad request"};
        std::lock_guard<std::mutex> lock(m_mutex);
        auto found = m_files.find({id, doc["FileName"].asString()});
        // A file that does not exist is still answered with status 200; only the body tells the
        // two cases apart.
        return {200, found == m_files.end() ? std::string("NotFound") : found->second};
    }
    Answer saveFile(const Received& r) {
        KyJsonContainer doc;
        std::string id;
        std::vector<uint8_t> bytes;
        // The decoded bytes serve only to check FileData; the text itself is stored as it was
        // sent.
        if (!readBody(r, doc) || !decipher(doc["AuthID"].asString(), id) || doc["FileName"].asString().empty() ||
            doc["FileData"].getType() != KyJsonContainer::kString || !decodeBase64(doc["FileData"].asString(), bytes))
            return {400, "bad request"};
        std::lock_guard<std::mutex> lock(m_mutex);
        m_files[{id, doc["FileName"].asString()}] = doc["FileData"].asString();
        save();
        return {200, "true"};
    }

    // {"Boards": [{"Name", "Rows": [{"Id", "Value"}]}], "Files": [{"Id", "Name", "Data"}]}
    void load() {
        if (m_dataFile.empty()) return;
        std::ifstream in(m_dataFile, std::ios::binary);
        if (!in) return;
        const std::string text = kyReadRest(in);
        KyJsonContainer doc;
        KyJsonReader reader;
        if (!reader.loadFromString(doc, text)) return;
        const KyJsonContainer& boards = doc["Boards"];
        for (int b = 0; b < boards.size(); ++b) {
            const KyJsonContainer& rows = boards[b]["Rows"];
            for (int i = 0; i < rows.size(); ++i)
                if (isInteger(rows[i]["Value"]))
                    m_boards[boards[b]["Name"].asString()][rows[i]["Id"].asString()] = rows[i]["Value"].asInt64();
        }
        const KyJsonContainer& files = doc["Files"];
        for (int i = 0; i < files.size(); ++i)
            m_files[{files[i]["Id"].asString(), files[i]["Name"].asString()}] = files[i]["Data"].asString();
    }
    // Call it with m_mutex held. It takes no lock itself, since the callers already hold this
    // non-recursive mutex and locking again would deadlock.
    void save() const {
        if (m_dataFile.empty()) return;
        KyJsonContainer doc;
        KyJsonContainer& boards = doc["Boards"];
        boards.makeArray();
        for (const auto& board : m_boards) {
            KyJsonContainer& b = boards.append();
            b["Name"].putValue(board.first);
            KyJsonContainer& rows = b["Rows"];
            rows.makeArray();
            for (const auto& row : board.second) {
                KyJsonContainer& e = rows.append();
                e["Id"].putValue(row.first);
                e["Value"].putValue(row.second);
            }
        }
        KyJsonContainer& files = doc["Files"];
        files.makeArray();
        for (const auto& file : m_files) {
            KyJsonContainer& f = files.append();
            f["Id"].putValue(file.first.first);
            f["Name"].putValue(file.first.second);
            f["Data"].putValue(file.second);
        }
        // The text goes to a neighbouring file that is then renamed over the real one, so the data
        // file is not cut short while it is being written.
        const std::string temporary = m_dataFile + ".new";
        std::error_code ignored;
        // A bare file name has an empty parent path; the error-code overload keeps that from
        // throwing.
        std::filesystem::create_directories(std::filesystem::path(m_dataFile).parent_path(), ignored);
        {
            // The inner block closes the stream, and so flushes it, before the rename.
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out << write(doc);
            if (!out.good()) return;
        }
        std::rename(temporary.c_str(), m_dataFile.c_str());
    }

    uint8_t m_key[16], m_iv[16];
    std::string m_dataFile;
    // Guards the four containers below; the key, the vector and the file name do not change after
    // construction, so encipher() and decipher() work without it.
    std::mutex m_mutex;
    // Board name, then plain id, then value.
    std::map<std::string, std::map<std::string, int64_t>> m_boards;
    std::map<std::pair<std::string, std::string>, std::string> m_files;  // (id, name) -> Base64
    // Counts by plain id; save() does not write them, so they start from nothing with each new
    // object.
    std::map<std::string, int> m_signIns;
    std::vector<std::string> m_careerResults;
};
