/*
 * Drives the net-game manager through its whole connection without a network: NetRun builds the
 * fakes and the manager, and the manager's makeClient hands back a client whose peer only records.
 * Tests push answers in through http.answer, onStatusChanged and onOperationResponse, then read
 * the state name, the recorded requests and the listener's calls. The walk has a fixed order:
 * connected needs a request started by a tick, toGameServer needs the client that connected leaves
 * behind, and playing chains both after createMatch.
 */
#pragma once
// What the net-game manager's tests share: an HTTP client whose answers the
// test gives, a signed-in game-services user with friends of the test's
// choosing, and the back end over a load-balancing client whose peer records
// and sends nothing, with the error boxes it would show; and a run of it that
// plays the servers' answers into the client up to a match in Play.
#include "Client.h"
#include "KyGameServicesManager.h"
#include "KyHttpClient.h"
#include "KyPhotonNetGameManager.h"
#include "../photon/LoadBalancingClientSupport.h"
#include "../support/KyFakeSys.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

// Requests stay readable in `requests` after the manager has released them, because the fake keeps
// a reference of its own until its destructor.
class KyNetTestHttp final : public KyHttpClient {
public:
    ~KyNetTestHttp() override {
        for (KyHttpRequest* r : requests) r->release();
    }
    void resetInstance() override { clearInstance(); }
    const char* getComponentName() const override { return "KyNetTestHttp"; }
    KyHttpRequest* createRequest() override {
        auto* r = new KyHttpRequest();
        r->addRef();  // the test's own reference
        requests.push_back(r);
        return r;
    }
    void releaseRequest(KyHttpRequest* request) override {
        // The comma keeps the count under the null check, so `released` rises once per real
        // request handed back; the destructor's own releases are not counted.
        if (request) request->release(), ++released;
    }
    void setHeader(KyHttpRequest* request, const char* name, const char* value) override {
        request->headers += std::string(name) + ": " + value + "\n";
    }
    // No timer runs here, so a sent request stays pending until the test answers it.
    void setTimeout(KyHttpRequest*, int32_t) override {}
    KyHttpRequest::Status getStatus(const KyHttpRequest* request) const override { return request->getStatus(); }
    const std::string& getResponse(const KyHttpRequest* request) const override { return request->response; }
    void send(KyHttpRequest* request, KyHttpRequest::Method, const char* url, const void* body, int32_t length) override {
        request->url = url;
        // Copied by length, so zero bytes survive and the caller's buffer need not outlive the
        // call.
        request->body.assign(static_cast<const char*>(body), size_t(length));
        request->setStatus(KyHttpRequest::kPending);
    }
    // The last request ends with the status and body.
    void answer(KyHttpRequest::Status status, const std::string& body) {
        // The body goes in before the status, so whoever sees the final status also finds its
        // response. At least one request must have been created, since back() on an empty vector
        // is undefined.
        requests.back()->response = body;
        requests.back()->setStatus(status);
    }
    std::vector<KyHttpRequest*> requests;
    int released = 0;
};

class KyNetTestServices final : public KyGameServicesManager {
public:
    // Signed in from construction, so no platform step is needed: the id "76561" gets the name
    // "Tester76561".
    explicit KyNetTestServices(const std::string& userId) {
        m_authenticationType = "Steam";
        setSignedIn(userId, "Tester" + userId);
    }
    ~KyNetTestServices() override { clearInstance(); }
    void resetInstance() override { clearInstance(); }
    const char* getComponentName() const override { return "KyNetTestServices"; }
    void startPlatformSignIn() override {}
    void startPlatformSignOut() override {}
    void unlockPlatformAchievement(const std::string&) override {}
    // Appends without looking for duplicates; the id "1212" is listed as "friend 1212".
    void addFriend(const std::string& id) { m_friends.push_back({id, "friend " + id}); }
};

class KyNetTestClient final : public ExitGames::LoadBalancing::Client {
public:
    KyNetTestClient(ExitGames::LoadBalancing::Listener& listener, const ExitGames::Common::JString& appId,
                    const ExitGames::Common::JString& version)
        : Client(listener, appId, version, 0, true, 1, [](ExitGames::Photon::PhotonListener& l, ExitGames::Common::nByte p) {
              return new LoadBalancingTest::RecordingPeer(l, p);
          }) {}
    // The unchecked cast holds because the factory given to the base constructor makes nothing but
    // RecordingPeer objects.
    LoadBalancingTest::RecordingPeer& peer() { return static_cast<LoadBalancingTest::RecordingPeer&>(getPeer()); }
    using Client::setState;
    // The id and name are noted before the real connect runs, so an attempt that returns false is
    // recorded too.
    bool connect(const ExitGames::LoadBalancing::AuthenticationValues& values, const ExitGames::Common::JString& user,
                 const ExitGames::Common::JString& address, ExitGames::Common::nByte serverType) override {
        userIds.push_back(values.getUserID().toUTF8().cstr());
        userNames.push_back(user.toUTF8().cstr());
        return Client::connect(values, user, address, serverType);
    }
    std::vector<std::string> userIds, userNames;
};

class KyNetTestBinding final : public KyPhotonNetGameManager {
public:
    // Null stays null through the cast, so a caller can test for a client that has not been made
    // yet, as connected does.
    KyNetTestClient* client() { return static_cast<KyNetTestClient*>(getClient()); }
    std::vector<std::string> errors;
    std::vector<std::string> versions, appIds;
    int clientsMade = 0;
    bool refuseAuthentication = false;

    void showError(const char* stringId) override {
        errors.push_back(stringId);
        KyPhotonNetGameManager::showError(stringId);
    }

protected:
    // The new client keeps this object as its listener, while ownership passes to the caller.
    // Entry i of appIds and versions belongs to the same client, and clientsMade shows whether a
    // second one was built.
    std::unique_ptr<ExitGames::LoadBalancing::Client> makeClient(const ExitGames::Common::JString& appId,
                                                                 const ExitGames::Common::JString& version) override {
        ++clientsMade;
        appIds.push_back(appId.toUTF8().cstr());
        versions.push_back(version.toUTF8().cstr());
        return std::make_unique<KyNetTestClient>(*this, appId, version);
    }
    void requestAuthenticationValues(
        const std::function<void(bool, const ExitGames::LoadBalancing::AuthenticationValues&)>& next) override {
        // A refusal is answered before this call returns, with default values; otherwise the
        // manager's own request runs unchanged.
        if (refuseAuthentication)
            next(false, ExitGames::LoadBalancing::AuthenticationValues());
        else
            KyPhotonNetGameManager::requestAuthenticationValues(next);
    }
};

namespace KyNetGameTest {

using namespace ExitGames::Common;
using ExitGames::Photon::EventData;
using ExitGames::Photon::OperationRequest;
using ExitGames::Photon::OperationResponse;

Hashtable netTable(std::initializer_list<std::pair<Object, Object>> entries) {
    Hashtable h;
    for (const auto& e : entries) h.put(e.first, e.second);
    return h;
}

// Parameter codes become byte keys; a Photon Hashtable tells key types apart, so the same number
// as an int key would not be found.
EventData netEvent(nByte code, std::initializer_list<std::pair<nByte, Object>> parameters) {
    Hashtable h;
    for (const auto& p : parameters) h.put(makeByteKeyObject(p.first), p.second);
    return EventData(code, h);
}

Object netInts(const std::vector<int>& v) { return Object(v.data(), TypeCode::INTEGER, 0, int(v.size()), true); }

// A remote player's properties as the back end puts them.
Object netPlayer(const char* name, const char* gamerId) {
    // The name sits under a byte key and the other properties under string keys. "Steam" equals
    // the authentication type that KyNetTestServices sets for the local user.
    return ValueObject<Hashtable>(netTable({{makeByteKeyObject(255), makeStringObject(name)},
                                            {makeStringKeyObject("Platform"), makeStringObject("Steam")},
                                            {makeStringKeyObject("AuthType"), makeStringObject("Steam")},
                                            {makeStringKeyObject("GamerID"), makeStringObject(gamerId)}}));
}

// Keeps callbacks as text in order of arrival: code 5 from peer "A" reads "message A 5". Only
// onMessage fills sizes and withData, so their index counts messages, not entries of calls.
struct NetRecorder : KyNetGameManager::KyListener {
    std::vector<std::string> calls;
    std::vector<int32_t> sizes;
    std::vector<bool> withData;
    void onMatchConnected() override { calls.push_back("connected"); }
    void onMatchEnded() override { calls.push_back("ended"); }
    void onMessage(KyNetGameManager::Peer* peer, uint8_t code, const void* data, int32_t size) override {
        calls.push_back("message " + peer->id + " " + std::to_string(code));
        sizes.push_back(size);
        withData.push_back(data != nullptr);
    }
    void onPeerJoined(KyNetGameManager::Peer* peer) override { calls.push_back("joined " + peer->id + " " + peer->name); }
    void onPeerLeft(KyNetGameManager::Peer* peer) override { calls.push_back("left " + peer->id); }
    void onMatchListChanged() override { calls.push_back("matchList"); }
};

// Members are built from top to bottom and destroyed in reverse, so the fakes exist before the
// manager and outlive it.
struct NetRun {
    KyFakeSys sys;
    KyNetTestHttp http;
    KyNetTestServices services{"76561"};
    std::unique_ptr<KyNetTestBinding> net = std::make_unique<KyNetTestBinding>();
    NetRecorder heard;

    NetRun() {
        net->setSettings({"127.0.0.1", "0c5b7e4a-9d21-4f3e-8b6a-1c2d3e4f5a6b", "http://127.0.0.1:9"});
        net->init();
        // Added after init, so nothing reported during init is recorded.
        net->addListener(&heard);
    }
    ~NetRun() {
        // The recorder is destroyed before the manager, being declared after it, so it must be
        // unregistered here; going first also keeps what release reports out of its calls.
        net->removeListener(&heard);
        net->release();
        net->resetInstance();
    }
    void tick() { net->tick(1.0f / 60.0f); }
    std::string state() const { return net->getStateName(); }
    // Valid only once a client exists; it dereferences without a check.
    KyNetTestClient& client() { return *net->client(); }
    const OperationRequest& last() { return client().peer().requests.back(); }

    // The region answer and the connect through to the master's lobby.
    bool connected() {
        // This tick has to start the region request, or answer would have none to finish; the tick
        // after the answer lets the manager read it and make its client.
        tick();
        http.answer(KyHttpRequest::kDone, R"({"Region":"eu"})");
        tick();
        if (!net->client()) return false;
        // State and callback are set by hand because the peer sends nothing and no server would
        // answer. The state comes first, so the manager finds it in place when the result arrives.
        client().setState(9);
        net->onConnectResult(0, JString());
        return true;
    }
    // The master's answer and the walk to the game server, up to the
    // request repeated there.
    bool toGameServer(nByte operation) {
        OperationResponse granted(operation, 0);
        granted.addParameter(255, makeStringObject("room-1"));
        granted.addParameter(230, makeStringObject("127.0.0.1:5056"));
        client().onOperationResponse(granted);
        client().onStatusChanged(1025);
        client().onStatusChanged(1024);
        // Here 230 is an operation code; above it was the key of the address parameter.
        client().onOperationResponse(OperationResponse(230, 0));
        return client().getState() == 14;
    }
    // A created match in Play as actor 1, actor 12 ("twelve") there too.
    bool playing() {
        net->createMatch();
        // The short circuit keeps toGameServer from dereferencing a client that was never made.
        if (!connected() || !toGameServer(227)) return false;
        // Operation 227 is answered a second time, now by the game server: 254 carries the local
        // actor number and 249 the players' properties, keyed by actor number as an int.
        OperationResponse joined(227, 0);
        joined.addParameter(254, makeIntObject(1));
        joined.addParameter(248, ValueObject<Hashtable>(Hashtable()));
        Hashtable players;
        // Actor number 12 and gamer id "1212" differ, so a test can tell which of them a peer's id
        // comes from.
        players.put(KeyObject<int>(12), netPlayer("twelve", "1212"));
        joined.addParameter(249, ValueObject<Hashtable>(players));
        client().onOperationResponse(joined);
        tick();
        return state() == "Play";
    }
    // Adds 1 for each recorded request of operation 253, so codes 230, 253, 253 give 2. Nothing
    // here resets the count; compare it before and after a step.
    size_t raised() {
        size_t n = 0;
        for (const OperationRequest& r : client().peer().requests) n += r.getOperationCode() == 253;
        return n;
    }
};

}  // namespace KyNetGameTest
