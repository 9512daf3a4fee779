#pragma once
// A racer without a boat for the online race tests: a human player's, local
// or another machine's (remote), known by its player's net-game id; the
// test says when a remote one's finished message has come.
#include "KyRacer.h"

#include <string>

class KyNetStandInRacer final : public KyRacer {
public:
    KyNetStandInRacer(std::string name, std::string id, bool remote)
        : m_name(std::move(name)), m_id(std::move(id)), m_remote(remote) {}
    const std::string& getName() const override { return m_name; }
    KyMatrix getWorldTransform() const override { return KyMatrix(); }
    void setWorldTransform(const KyMatrix&) override {}
    KyTrackSector* getCurrentSector() const override { return nullptr; }
    int32_t getCheckpointIndex() const override { return 0; }
    void setCheckpointIndex(int32_t) override {}
    bool isHuman() const override { return true; }
    bool isAi() const override { return false; }
    bool isLocal() const override { return !m_remote; }
    bool isRemote() const override { return m_remote; }
    bool hasRemoteFinish() const override { return finishMessage; }
    std::string getNetGameId() const override { return m_id; }

    bool finishMessage = false;

private:
    std::string m_name, m_id;
    bool m_remote;
};
