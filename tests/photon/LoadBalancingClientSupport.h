/*
 * The tests push input into the client through onStatusChanged, onOperationResponse and
 * onPingResponse, and what comes out lands in two recorders: outgoing work in RecordingPeer,
 * callbacks in RecordingListener. RecordingClient joins them by giving the base client a factory
 * that makes the recording peer. No status or answer arrives by itself, so a test has to supply
 * each step of a connection in order. The recorders do not reset their lists and counters between
 * steps, so a test compares whole lists, looks at the last entry, or takes a size beforehand and
 * compares against it. The client holds the listener by reference, so the listener has to outlive
 * it.
 */
#pragma once
// A load-balancing client over a peer that records what it is asked to do
// and sends nothing, and a listener that records every result; the tests and
// the fuzz target drive the client by handing it statuses and responses.
#include <optional>
#include <string>
#include <vector>

#include "Client.h"

namespace LoadBalancingTest {

using ExitGames::Common::JString;
using ExitGames::Common::JVector;
using ExitGames::Common::nByte;

class RecordingPeer : public ExitGames::LoadBalancing::Peer {
public:
    using Peer::Peer;
    using Peer::connect;
    // Set through RecordingClient::peer() after the client is built. A refused connect returns
    // before it is recorded, so connects lists accepted attempts only.
    bool refuse = false;
    std::vector<std::string> connects;
    std::vector<ExitGames::Photon::OperationRequest> requests;
    // Runs parallel to requests: opCustom appends to both, so encrypted[i] belongs to requests[i].
    std::vector<bool> encrypted;
    std::vector<std::string> pinged;
    int disconnects = 0;
    int keyExchanges = 0;
    int payloadKeys = 0;
    int datagramKeys = 0;

    // The second argument is dropped. An override named connect would hide other overloads of that
    // name in the base, which is why they are brought back in above.
    bool connect(const JString& address, const JString&) override {
        if (refuse) return false;
        connects.push_back(address.toUTF8().cstr());
        return true;
    }
    void disconnect() override { ++disconnects; }
    // The unnamed arguments are not kept, so a test can check the content and encryption of a
    // request but not how it was to be delivered.
    bool opCustom(const ExitGames::Photon::OperationRequest& request, bool, nByte, bool encrypt) override {
        requests.push_back(request);
        encrypted.push_back(encrypt);
        return true;
    }
    // The comma counts the call and then yields true. This only starts the exchange; the test must
    // report status 1048 itself before the client goes on.
    bool establishEncryption() override { return ++keyExchanges, true; }
    void pingServer(const JString& address, unsigned int) override { pinged.push_back(address.toUTF8().cstr()); }
    // A key of the wrong length is still counted but answered with false: 32 bytes pass, 16 do
    // not.
    bool initPayloadEncryption(const JVector<nByte>& key) override { return ++payloadKeys, key.getSize() == 32; }
    // Accepts keys of any length, so a connect that fails for want of a second key cannot have
    // been refused here.
    bool initUdpEncryption(const JVector<nByte>&, const JVector<nByte>&) override { return ++datagramKeys, true; }
};

// Most callbacks end in note(), so calls keeps them in the order they came. Log lines, the secret
// and room list changes stay out of it, which lets tests compare calls exactly.
struct RecordingListener : ExitGames::LoadBalancing::Listener {
    std::vector<std::string> calls;  // "connect 0 ", "disconnect", ...
    std::vector<std::string> lines;
    std::vector<std::string> regions, regionServers;
    std::string secret;
    // Tells whether the last authentication step came with data; the data itself is not kept.
    bool stepData = false;
    // The last room result's tables, the last property change, the last
    // event content and the last statistics and web call. The tables are
    // made only when heard: a listener that lives for the program (as some
    // tests keep) holds nothing of the client's pool.
    int joinActor = 0;
    std::optional<ExitGames::Common::Hashtable> heardRoom, heardPlayers, heardChanges;
    // Gives an empty table when no room result was heard, so a caller that must tell "none" from
    // "empty" has to look at heardRoom.
    ExitGames::Common::Hashtable joinRoomProperties() const { return heardRoom.value_or(ExitGames::Common::Hashtable()); }
    ExitGames::Common::Hashtable joinPlayerProperties() const {
        return heardPlayers.value_or(ExitGames::Common::Hashtable());
    }
    // Room and player property changes share this slot and the later one wins; calls tells which
    // kind it was.
    ExitGames::Common::Hashtable changes() const { return heardChanges.value_or(ExitGames::Common::Hashtable()); }
    std::vector<int> joinedNumbers;
    bool joinedPlayer = false;
    ExitGames::Common::Object eventContent;
    std::vector<ExitGames::LoadBalancing::LobbyStatsResponse> lobbyStats;
    std::string webPath;
    int webResult = 0;
    unsigned webData = 0;
    int roomListChanges = 0;

    // Shared by the four create and join callbacks. A failed result overwrites the actor and
    // tables as well, so these fields describe the last result, not the last success.
    void result(const char* what, int actor, const ExitGames::Common::Hashtable& room,
                const ExitGames::Common::Hashtable& players, int e, const JString& s) {
        joinActor = actor;
        heardRoom = room;
        heardPlayers = players;
        // The space before the text is there even when the text is empty: a join with error 0 and
        // no message is noted as "join 0 ".
        note(std::string(what) + " " + std::to_string(e) + " " + s.toUTF8().cstr());
    }

    void note(const std::string& s) { calls.push_back(s); }
    void onLogLine(int, const JString& line) override { lines.push_back(line.toUTF8().cstr()); }
    void onConnectionError(int e) override { note("connectionError " + std::to_string(e)); }
    void onClientError(int e) override { note("clientError " + std::to_string(e)); }
    void onWarning(int w) override { note("warning " + std::to_string(w)); }
    void onServerError(int e) override { note("serverError " + std::to_string(e)); }
    void onPlayerJoined(int n, const JVector<int>& numbers, const ExitGames::LoadBalancing::Player* p) override {
        // Replaces the earlier numbers instead of adding to them; calls keeps the history.
        joinedNumbers.assign(numbers.getCArray(), numbers.getCArray() + numbers.getSize());
        joinedPlayer = p != nullptr;
        note("joined " + std::to_string(n));
    }
    void onPlayerLeft(int n, bool inactive) override {
        note("left " + std::to_string(n) + (inactive ? " inactive" : ""));
    }
    void onCustomEvent(int sender, nByte code, const ExitGames::Common::Object& content) override {
        eventContent = content;
        // The byte is promoted to int, so code 9 from sender 2 reads "event 2 9" and not a control
        // character.
        note("event " + std::to_string(sender) + " " + std::to_string(code));
    }
    void onConnectResult(int e, const JString& s) override {
        note("connect " + std::to_string(e) + " " + s.toUTF8().cstr());
    }
    void onDisconnectResult() override { note("disconnect"); }
    void onCreateRoomResult(int a, const ExitGames::Common::Hashtable& r, const ExitGames::Common::Hashtable& p, int e,
                  const JString& s) override {
        result("create", a, r, p, e, s);
    }
    void onJoinOrCreateRoomResult(int a, const ExitGames::Common::Hashtable& r, const ExitGames::Common::Hashtable& p, int e,
                  const JString& s) override {
        result("joinOrCreate", a, r, p, e, s);
    }
    void onJoinRoomResult(int a, const ExitGames::Common::Hashtable& r, const ExitGames::Common::Hashtable& p, int e,
                  const JString& s) override {
        result("join", a, r, p, e, s);
    }
    void onJoinRandomRoomResult(int a, const ExitGames::Common::Hashtable& r, const ExitGames::Common::Hashtable& p, int e,
                  const JString& s) override {
        result("joinRandom", a, r, p, e, s);
    }
    void onLeaveRoomResult(int e, const JString&) override { note("leaveRoom " + std::to_string(e)); }
    void onJoinLobbyResult() override { note("joinLobby"); }
    void onLeaveLobbyResult() override { note("leaveLobby"); }
    void onCustomAuthenticationStep(const ExitGames::Common::Dictionary<JString, ExitGames::Common::Object>* data) override {
        stepData = data != nullptr;
        note("authenticationStep");
    }
    void onRegionListReceived(const JVector<JString>& codes, const JVector<JString>& servers) override {
        // Each list has its own loop and bound, so lists of unequal length can be recorded.
        // Entries are appended: a second region list would follow the first.
        for (unsigned i = 0; i < codes.getSize(); ++i) regions.push_back(codes[i].toUTF8().cstr());
        for (unsigned i = 0; i < servers.getSize(); ++i) regionServers.push_back(servers[i].toUTF8().cstr());
        note("regions");
    }
    void onSecretReceived(const JString& s) override { secret = s.toUTF8().cstr(); }
    void onFindFriendsResult() override { note("friends"); }
    void onLobbyStatsResult(const JVector<ExitGames::LoadBalancing::LobbyStatsResponse>& stats) override {
        // Overwritten by onLobbyStatsChanged too; the noted name tells an answer from an unasked
        // update.
        lobbyStats.assign(stats.getCArray(), stats.getCArray() + stats.getSize());
        note("lobbyStats");
    }
    void onLobbyStatsChanged(const JVector<ExitGames::LoadBalancing::LobbyStatsResponse>& stats) override {
        lobbyStats.assign(stats.getCArray(), stats.getCArray() + stats.getSize());
        note("lobbyStatsChanged");
    }
    void onWebRpcResult(int e, const JString& s, const JString& path, int resultCode,
                        const ExitGames::Common::Dictionary<ExitGames::Common::Object, ExitGames::Common::Object>& data)
        override {
        webPath = path.toUTF8().cstr();
        webResult = resultCode;
        // Only the number of entries is kept, not the table.
        webData = data.getSize();
        note("webRpc " + std::to_string(e) + " " + s.toUTF8().cstr());
    }
    // Counted, not noted: the lobby sends its list unasked.
    void onRoomListChanged() override { ++roomListChanges; }
    void onRoomPropertiesChanged(const ExitGames::Common::Hashtable& c) override {
        heardChanges = c;
        note("roomProperties");
    }
    void onPlayerPropertiesChanged(int n, const ExitGames::Common::Hashtable& c) override {
        heardChanges = c;
        note("playerProperties " + std::to_string(n));
    }
    void onAppStatsChanged() override { note("appStats"); }
    void onCacheSliceIndexChanged(int i) override { note("cacheSlice " + std::to_string(i)); }
};

// Making setState public lets a test put the client straight into a state without walking the
// connection there.
class RecordingClient : public ExitGames::LoadBalancing::Client {
public:
    // The protocol goes to the base client and comes back as p in the factory. The application ID
    // here is the text the tests expect in parameter 224 of the region request.
    RecordingClient(ExitGames::LoadBalancing::Listener& listener, nByte protocol = 0, nByte regionMode = 0)
        : Client(listener, JString(u"1234-abcd"), JString(u"Steam - 1.1.1"), protocol, true, regionMode,
                 [](ExitGames::Photon::PhotonListener& l, nByte p) { return new RecordingPeer(l, p); }) {}
    // The cast is unchecked and holds because the factory above makes nothing but RecordingPeer.
    RecordingPeer& peer() { return static_cast<RecordingPeer&>(getPeer()); }
    using Client::setState;
};

}  // namespace LoadBalancingTest
