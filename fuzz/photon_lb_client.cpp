// libs: ky_photon_loadbalancing
// The load-balancing client handed what its peer may report: arbitrary
// status codes, operation responses (any operation code and return code, a
// debug message, parameters from a typed table read off the input), events
// (the servers' own codes or any other, parameters read the same way) and
// region ping results, and asked for its room, lobby and property operations,
// in any of its states (the input puts it in them), over a peer that records
// instead of sending. Whatever it does must stay inside the client's states,
// the room must list each actor once, and the secret a response carried must
// not reach a log line.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "../tests/photon/LoadBalancingClientSupport.h"
#include "DeSerializer.h"
#include "MutablePlayer.h"
#include "MutableRoom.h"

using namespace ExitGames::Common;
using ExitGames::Photon::OperationResponse;

namespace {

const int kFuzzStatuses[] = {1023, 1024, 1025, 1026, 1027, 1029, 1030, 1031, 1033, 1035,
                             1037, 1039, 1040, 1041, 1042, 1043, 1048, 1049, -1,   -2};
const uint8_t kFuzzOperations[] = {220, 229, 228, 230, 231, 219, 221, 222, 225, 226, 227, 254};
const char16_t* const kFuzzServers[] = {u"a:1", u"b:2", u"c:3"};
const uint8_t kFuzzEvents[] = {224, 226, 229, 230, 250, 253, 254, 255};
const char kFuzzSecret[] = "fuzz-secret-7f3a9c";

// A typed table read off the input at at (a two-byte length, then a value):
// its byte keys become parameters, a string key the debug message.
template <typename Put>
void fuzzParameters(const uint8_t* data, size_t size, size_t& at, Put put) {
    if (at + 2 > size) return;
    const size_t length = size_t(data[at] << 8 | data[at + 1]);
    at += 2;
    const size_t take = length < size - at ? length : size - at;
    DeSerializer reader(data + at, int(take));
    Object table;
    if (take && reader.popValue(table) && table.getType() == TypeCode::HASHTABLE && !table.getDimensions()) {
        const Hashtable& h = *static_cast<const Hashtable*>(table.getData());
        for (unsigned i = 0; i < h.getSize(); ++i) put(h.getKeys()[i], h.getValueAt(i));
    }
    at += take;
}

// The client's operations, with arguments from arg.
void fuzzOperation(LoadBalancingTest::RecordingClient& client, uint8_t arg) {
    const JString name(arg & 0x10 ? u"" : u"room");
    Hashtable custom;
    custom.put(makeStringKeyObject("Difficulty"), makeIntObject(arg));
    const ExitGames::LoadBalancing::RoomOptions options(arg & 0x20, arg & 0x40, arg, custom);
    const JString friends[2] = {JString(u"a"), JString(u"b")};
    switch (arg % 12) {
    case 0: client.opCreateRoom(name, options); break;
    case 1: client.opJoinOrCreateRoom(name, options, arg >> 4); break;
    case 2: client.opJoinRoom(name, arg >> 5, arg >> 4); break;
    case 3: client.opJoinRandomRoom(custom, arg); break;
    case 4: client.opLeaveRoom(arg & 0x80); break;
    case 5: client.opFindFriends(friends, short((arg >> 6) % 3)); break;
    case 6: client.opLobbyStats(); break;
    case 7: client.opJoinLobby(); break;
    case 8: client.opLeaveLobby(); break;
    case 9: client.getLocalPlayer().putCustomProperties(custom); break;
    case 10: client.opSetRoomProperties(custom); break;
    default: client.opWebRpc(name); break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 16384) return 0;
    LoadBalancingTest::RecordingListener listener;
    LoadBalancingTest::RecordingClient client(listener, data[0] & 1, uint8_t(data[0] >> 1) % 3);
    client.setDebugOutputLevel(DebugLevel::ALL);
    ExitGames::LoadBalancing::AuthenticationValues values;
    if (data[0] & 8) values.setSecret(JString(kFuzzSecret));
    client.connect(values, JString(u"fuzz"), JString(u"127.0.0.1"), (data[0] >> 4) & 1);
    size_t at = 1;
    while (at + 2 <= size) {
        const uint8_t kind = data[at] % 6, arg = data[at + 1];
        at += 2;
        switch (kind) {
        case 0: client.onStatusChanged(kFuzzStatuses[arg % (sizeof kFuzzStatuses / sizeof *kFuzzStatuses)]); break;
        case 1: client.setState(arg % 23); break;
        case 2: client.onPingResponse(JString(kFuzzServers[arg % 3]), unsigned(arg) * 3u); break;
        case 3: {
            if (at + 2 > size) return 0;
            const uint8_t code = arg & 0x80 ? arg : kFuzzOperations[arg % sizeof kFuzzOperations];
            OperationResponse r(code, short(int16_t(data[at] << 8 | data[at + 1])));
            at += 2;
            fuzzParameters(data, size, at, [&r](const Object& key, const Object& value) {
                if (key.getType() == TypeCode::BYTE && !key.getDimensions())
                    r.addParameter(*static_cast<const nByte*>(key.getData()), value);
                else if (key.getType() == TypeCode::STRING && !key.getDimensions())
                    r.setDebugMessage(static_cast<const JString*>(key.getData())->cstr());
            });
            if (code == 230 && (arg & 0x40)) r.addParameter(221, makeStringObject(kFuzzSecret));
            client.onOperationResponse(r);
            break;
        }
        case 4: {
            const uint8_t code = arg & 0x80 ? arg : kFuzzEvents[arg % sizeof kFuzzEvents];
            Hashtable parameters;
            fuzzParameters(data, size, at, [&parameters](const Object& key, const Object& value) {
                if (key.getType() == TypeCode::BYTE && !key.getDimensions()) parameters.put(key, value);
            });
            client.onEvent(ExitGames::Photon::EventData(code, parameters));
            break;
        }
        case 5: fuzzOperation(client, arg); break;
        }
        const int state = client.getState();
        if (state < 0 || state > 22) __builtin_trap();
        const JVector<ExitGames::LoadBalancing::Player*>& players = client.getCurrentRoom()->getPlayers();
        std::set<int> numbers;
        for (unsigned i = 0; i < players.getSize(); ++i)
            if (!numbers.insert(players[i]->getNumber()).second) __builtin_trap();
    }
    for (const std::string& line : listener.lines)
        if (line.find(kFuzzSecret) != std::string::npos) __builtin_trap();
    return 0;
}
