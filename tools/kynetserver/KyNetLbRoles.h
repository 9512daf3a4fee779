#pragma once
// The name and master roles of the loopback server, over the requests
// KyNetLbRequest reads.
//
// Name role: the region list (operation 220: key 210 the codes, key 230 the
// addresses, as string arrays) and the first authentication (230; anonymous
// accepted), answered with a fresh random secret (key 221) and the address of
// the chosen region's master with its port (key 230).
// Master role: the authentication with a secret the name role gave out, then
// the lobby (229 join, answered and followed by the room-list event 230, and
// 228 leave), room creation and joins (227, 226, 225: the game server's
// address), friends (222) and lobby statistics (221).
// Game role: the same authentication, then the rooms themselves (227, 226,
// 254 leave, 253 raise event, 252 properties, 248 interest groups).
// KyNetLbRooms keeps the rooms, the lobby and the members.
// Options make the name role answer its operations with an error, hand out
// an empty region list, or list several regions. All roles of one process
// share the secrets and the rooms. A request that does not read gets return
// code -2.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "KyNetLbRooms.h"

class KyNetLbRoles {
public:
    enum Role { ROLE_NAME, ROLE_MASTER, ROLE_GAME };
    struct Region {
        std::string code;
        std::string address;  // the master's, with its port
    };
    struct Options {
        std::vector<Region> regions;
        int16_t regionsError = 0;         // the return code of every region list; 0 answers it
        int16_t authenticationError = 0;  // of every name-server authentication; 0 answers it
        std::string errorText = "refused by the test server";
        std::string gameAddress;  // what the master hands out, with its port
    };
    // What all roles of one server know: the options and the secrets handed out.
    struct Shared {
        Options options;
        std::map<std::string, std::string> userBySecret;
        uint64_t anonymousUsers = 0;
        KyNetLbRooms rooms;
    };
    // What a role knows of one client session.
    struct Member {
        uint64_t id = 0;  // KyNetLbRooms' member; 0 before attach
        bool authenticated = false;
    };
    typedef std::function<void(const std::string& line)> LogFunction;

    KyNetLbRoles(Role role, std::shared_ptr<Shared> shared);

    // A plain request body (code, count, parameters) of a member, come on
    // channel with reliability. False when this role serves no such
    // operation; otherwise the response (F3 03 ...; empty when the operation
    // is not answered, as a raised event) and the events for the member
    // to send after it (F3 04 ...). Messages for other members wait for
    // deliver().
    bool handle(const uint8_t* body, size_t size, Member& member, uint8_t channel, bool reliable,
                std::vector<uint8_t>& response, std::vector<std::vector<uint8_t>>& events, const LogFunction& log);
    // A member for a new session, whose messages go to mailbox.
    void attach(Member& member, KyNetLbRooms::Mailbox mailbox);
    // The session ended: the member leaves its room and the lobby.
    void detach(Member& member);
    void deliver();

    Role role() const { return mRole; }

private:
    Role mRole;
    std::shared_ptr<Shared> mShared;
};
