// libs: ky_netserver
// Arbitrary request bodies through the loopback server's name, master and
// game roles (the first byte picks the role and its options), once as a plain
// request message through the server's operation handling. Every answer must
// be a response to the request's operation (or none, for a raised event) and
// every event an event message.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "KyNetLbRoles.h"
#include "KyNetServerOperations.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > 65536) return 0;
    auto shared = std::make_shared<KyNetLbRoles::Shared>();
    const uint8_t pick = data[0];
    if (!(pick & 2)) shared->options.regions = {{"eu", "127.0.0.1:5055"}, {"us", "127.0.0.2:5055"}};
    if (pick & 4) shared->options.regionsError = 32756;
    if (pick & 8) shared->options.authenticationError = -3;
    const KyNetLbRoles::Role role = pick & 1 ? KyNetLbRoles::ROLE_MASTER
                                    : pick & 64 ? KyNetLbRoles::ROLE_GAME
                                                : KyNetLbRoles::ROLE_NAME;
    KyNetLbRoles roles(role, shared);
    if (pick & 16) shared->userBySecret["0123"] = "user";
    if (pick & 128) shared->options.gameAddress = "127.0.0.1:5056";

    KyNetLbRoles::Member member;
    roles.attach(member, {});
    member.authenticated = pick & 32;
    std::vector<uint8_t> response;
    std::vector<std::vector<uint8_t>> events;
    if (roles.handle(data + 1, size - 1, member, 0, true, response, events, {})) {
        const bool unanswered = response.empty() && data[1] == 253;
        if (!unanswered && (response.size() < 8 || response[0] != 0xF3 || response[1] != 3 || response[2] != data[1]))
            __builtin_trap();
    } else if (!response.empty() || !events.empty()) {
        __builtin_trap();
    }
    for (const std::vector<uint8_t>& e : events)
        if (e.size() < 5 || e[0] != 0xF3 || e[1] != 4) __builtin_trap();

    std::vector<uint8_t> message = {0xF3, 2};
    message.insert(message.end(), data + 1, data + size);
    KyNetServerOperations::Client client;
    roles.attach(client.member, {});
    client.member.authenticated = pick & 32;
    const KyNetServerOperations::Outcome o = KyNetServerOperations::handle(message, client, {}, &roles);
    if (o.action == KyNetServerOperations::ACTION_REPLY && (o.reply.size() < 3 || o.reply[0] != 0xF3)) __builtin_trap();
    roles.detach(client.member);
    roles.detach(member);
    roles.deliver();
    if (shared->rooms.roomCount() || shared->rooms.memberCount()) __builtin_trap();
    return 0;
}
