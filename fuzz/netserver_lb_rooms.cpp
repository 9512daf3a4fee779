// libs: ky_netserver
// The loopback server's rooms under a stream of requests from four clients,
// two on a master role and two on a game role of one process, authenticated
// from the start. Each step of the input picks a client, the channel and
// reliability, then gives a request body (a length byte and the body) or
// ends the client's session. Every answer must be a response to its request's
// operation (none only for a raised event), every message delivered to a
// client an event, on a data channel; when every session has ended no room
// and no member is left.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "KyNetLbRoles.h"

namespace {

struct FuzzRoomsClient {
    KyNetLbRoles* role = nullptr;
    KyNetLbRoles::Member member;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 32768) return 0;
    auto shared = std::make_shared<KyNetLbRoles::Shared>();
    shared->options.gameAddress = "127.0.0.1:5056";
    KyNetLbRoles master(KyNetLbRoles::ROLE_MASTER, shared);
    KyNetLbRoles game(KyNetLbRoles::ROLE_GAME, shared);
    FuzzRoomsClient clients[4];
    bool bad = false;
    for (int i = 0; i < 4; ++i) {
        clients[i].role = i < 2 ? &master : &game;
        clients[i].role->attach(clients[i].member, [&bad](uint8_t channel, bool, const std::vector<uint8_t>& m) {
            if (m.size() < 5 || m[0] != 0xF3 || m[1] != 4 || channel > 20) bad = true;
        });
        clients[i].member.authenticated = true;
    }
    size_t at = 0;
    for (int step = 0; step < 512 && at + 2 <= size; ++step) {
        const uint8_t pick = data[at];
        const size_t length = data[at + 1];
        at += 2;
        FuzzRoomsClient& c = clients[pick & 3];
        if (pick & 4) {
            c.role->detach(c.member);
            c.role->deliver();
            continue;
        }
        const size_t take = length < size - at ? length : size - at;
        if (!take) continue;
        std::vector<uint8_t> response;
        std::vector<std::vector<uint8_t>> events;
        if (c.role->handle(data + at, take, c.member, (pick >> 3) % 4, pick & 0x80, response, events, {})) {
            const bool unanswered = response.empty() && data[at] == 253;
            if (!unanswered && (response.size() < 8 || response[0] != 0xF3 || response[1] != 3 || response[2] != data[at]))
                __builtin_trap();
        }
        for (const std::vector<uint8_t>& e : events)
            if (e.size() < 5 || e[0] != 0xF3 || e[1] != 4) __builtin_trap();
        c.role->deliver();
        at += take;
        if (bad) __builtin_trap();
    }
    for (FuzzRoomsClient& c : clients) c.role->detach(c.member);
    master.deliver();
    if (bad || shared->rooms.roomCount() || shared->rooms.memberCount()) __builtin_trap();
    return 0;
}
