#include "KyLeaderboardManager.h"

#include "KyFile.h"
#include "KyGameServicesManager.h"
#include "KyJsonReader.h"
#include "KyJsonWriter.h"
#include "KyLog.h"
#include "KyTickManager.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {
// Nulls every float of the value that is not finite and answers how many.
// A number beyond the float range in the file reads as infinity, which the
// JSON text writer cannot write back readably.
int32_t dropNonFiniteNumbers(KyJsonContainer& value) {
    int32_t dropped = 0;
    if (value.getType() == KyJsonContainer::kFloat && !std::isfinite(value.asFloat())) {
        value.clear();
        return 1;
    }
    if (KyJsonContainer::Array* elements = value.getArray())
        for (KyJsonContainer& element : *elements) dropped += dropNonFiniteNumbers(element);
    if (KyJsonContainer::Object* members = value.getObject())
        for (auto& entry : *members) dropped += dropNonFiniteNumbers(entry.second.value);
    return dropped;
}
}  // namespace

bool KyLeaderboardManager::init(const std::string& file) {
    m_file = file;
    if (m_file.empty()) {
        KyFile* f = KyFile::instance();
        if (f && !f->getSavePath().empty()) m_file = f->getSavePath() + "Leaderboards.json";
    }
    loadBoards();
    if (KyTickManager* ticks = KyTickManager::instance())
        ticks->registerHandler(this, &KyLeaderboardManager::tick, KyTickPhase::Network);
    return true;
}

void KyLeaderboardManager::release() {
    if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandlers(this);
    m_queries.clear();
}

void KyLeaderboardManager::loadBoards() {
    m_boards = KyJsonContainer();
    std::error_code ec;
    if (m_file.empty() || !std::filesystem::exists(m_file, ec)) return;
    std::ifstream in(m_file, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    KyJsonReader reader;
    if (!reader.loadFromString(m_boards, text)) {
        kyLog("KyLeaderboardManager: %s cannot be read; the boards start empty\n", m_file.c_str());
        m_boards = KyJsonContainer();
        return;
    }
    if (const int32_t dropped = dropNonFiniteNumbers(m_boards))
        kyLog("KyLeaderboardManager: %s holds %d numbers beyond the float range; they read as null\n", m_file.c_str(),
              int(dropped));
}

void KyLeaderboardManager::saveBoards() {
    if (m_file.empty()) return;
    KyJsonWriter writer;
    std::string text;
    writer.saveToString(m_boards, text);
    std::ofstream out(m_file, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.good()) kyLog("KyLeaderboardManager: %s cannot be written\n", m_file.c_str());
}

std::shared_ptr<KyLeaderboardManager::KyQuery> KyLeaderboardManager::createQuery(const std::string& board) {
    for (const auto& q : m_queries)
        if (q->m_board == board && q->m_status == KyQuery::kPending && m_clock - q->m_created < 60.0) return q;
    auto q = std::make_shared<KyQuery>(board);
    q->m_created = m_clock;
    m_queries.push_back(q);
    return q;
}

void KyLeaderboardManager::submitScore(const std::string& board, float seconds) {
    const KyGameServicesManager* services = KyGameServicesManager::instance();
    if (!services || !services->isSignedIn()) return;
    submitScoreFor(board, services->getUserId(), services->getGamerTag(), seconds);
}

void KyLeaderboardManager::submitScoreFor(const std::string& board, const std::string& gamerId,
                                          const std::string& gamerTag, float seconds) {
    if (m_offline || gamerId.empty() || !std::isfinite(seconds)) return;
    const double ms = double(seconds) * 1000.0;
    const int64_t value = -int64_t(ms > 0.0 ? ms + 0.5 : ms - 0.5);
    KyJsonContainer& rows = m_boards[board.c_str()];
    if (rows.getType() != KyJsonContainer::kArray) rows.makeArray();
    for (int32_t i = 0; i < rows.size(); ++i) {
        std::string id;
        rows[i]["GamerID"].getValue(id);
        if (id != gamerId) continue;
        const KyJsonContainer& old = rows[i]["Value"];
        const bool number = old.getType() == KyJsonContainer::kInt || old.getType() == KyJsonContainer::kInt64 ||
                            old.getType() == KyJsonContainer::kFloat;
        if (!number || value > old.asInt64()) rows[i]["Value"].putValue(value);
        rows[i]["GamerTag"].putValue(gamerTag);
        saveBoards();
        return;
    }
    KyJsonContainer& row = rows.append();
    row["GamerID"].putValue(gamerId);
    row["GamerTag"].putValue(gamerTag);
    row["Value"].putValue(value);
    saveBoards();
}

void KyLeaderboardManager::tick(float dt) {
    m_clock += double(dt);
    std::vector<std::shared_ptr<KyQuery>> pending;
    pending.swap(m_queries);
    for (const auto& q : pending) {
        if (q->m_status != KyQuery::kPending) continue;
        if (m_offline) {
            q->m_status = KyQuery::kFailed;
            continue;
        }
        struct Entry {
            int64_t value;
            std::string tag, id;
        };
        std::vector<Entry> entries;
        const KyJsonContainer& rows = m_boards[q->m_board.c_str()];
        for (int32_t i = 0; i < rows.size(); ++i) {
            Entry e{0, {}, {}};
            const KyJsonContainer& v = rows[i]["Value"];
            if (v.getType() != KyJsonContainer::kInt && v.getType() != KyJsonContainer::kInt64 &&
                v.getType() != KyJsonContainer::kFloat)
                continue;
            e.value = v.asInt64();
            rows[i]["GamerTag"].getValue(e.tag);
            rows[i]["GamerID"].getValue(e.id);
            entries.push_back(std::move(e));
        }
        std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.value > b.value; });
        for (size_t i = 0; i < entries.size(); ++i)
            q->m_rows.push_back({int32_t(i + 1), float(-double(entries[i].value) / 1000.0), entries[i].tag, entries[i].id});
        q->m_status = KyQuery::kDone;
    }
}
