/*
 * Answers one client session's load-balancing requests as the name, master or game role. handle()
 * looks the operation up in the role's table, decodes the body, answers region lists and
 * authentication itself and passes the rest to KyNetLbRooms. A secret made by the name role is
 * kept in Shared and looked up by the other two roles, so all roles must be built on the same
 * Shared. A session needs attach() before handle(), because authentication writes its user under
 * the member id that attach() sets.
 */
#include "KyNetLbRoles.h"

#include <openssl/rand.h>

#include "KyNetLbRequest.h"
#include "KyNetLbMessage.h"

using namespace ExitGames::Common;

namespace {

constexpr uint8_t kLbRolesOpAuthenticate = 230;
constexpr uint8_t kLbRolesOpJoinLobby = 229;
constexpr uint8_t kLbRolesOpLeaveLobby = 228;
constexpr uint8_t kLbRolesOpCreateRoom = 227;
constexpr uint8_t kLbRolesOpJoinRoom = 226;
constexpr uint8_t kLbRolesOpJoinRandomRoom = 225;
constexpr uint8_t kLbRolesOpFindFriends = 222;
constexpr uint8_t kLbRolesOpLobbyStats = 221;
constexpr uint8_t kLbRolesOpGetRegions = 220;
constexpr uint8_t kLbRolesOpLeave = 254;
constexpr uint8_t kLbRolesOpRaiseEvent = 253;
constexpr uint8_t kLbRolesOpSetProperties = 252;
constexpr uint8_t kLbRolesOpChangeGroups = 248;
// Parameter keys are numbered apart from operations: 230 is the address key here and also the
// authenticate operation, 221 the secret key and also lobby statistics.
constexpr uint8_t kLbRolesKeyRegion = 210;
constexpr uint8_t kLbRolesKeyAddress = 230;
constexpr uint8_t kLbRolesKeySecret = 221;
constexpr uint8_t kLbRolesKeyUserId = 225;
constexpr int16_t kLbRolesInvalidOperation = -2;
constexpr int16_t kLbRolesDenied = -3;
constexpr int16_t kLbRolesInvalidAuthentication = 32767;
constexpr int16_t kLbRolesInvalidRegion = 32756;

// An operation absent from its role's table makes handle() return false. One added for the master
// or game role also needs a case in onMaster() or onGame(), whose default answers -2.
const uint8_t kLbRolesNameOperations[] = {kLbRolesOpGetRegions, kLbRolesOpAuthenticate};
const uint8_t kLbRolesMasterOperations[] = {kLbRolesOpAuthenticate,  kLbRolesOpJoinLobby,      kLbRolesOpLeaveLobby,
                                            kLbRolesOpCreateRoom,    kLbRolesOpJoinRoom,       kLbRolesOpJoinRandomRoom,
                                            kLbRolesOpFindFriends,   kLbRolesOpLobbyStats};
const uint8_t kLbRolesGameOperations[] = {kLbRolesOpAuthenticate, kLbRolesOpCreateRoom,    kLbRolesOpJoinRoom,
                                          kLbRolesOpLeave,        kLbRolesOpRaiseEvent,    kLbRolesOpSetProperties,
                                          kLbRolesOpChangeGroups};

// Taking the array by reference lets N follow the table's length, so a table can grow without a
// separate count.
template <size_t N>
bool kyLbRolesServes(const uint8_t (&codes)[N], uint8_t code) {
    for (uint8_t c : codes)
        if (c == code) return true;
    return false;
}

void kyLbRolesLog(const KyNetLbRoles::LogFunction& log, const std::string& line) {
    // Calling an empty std::function throws, so a caller may pass no logger.
    if (log) log(line);
}

std::vector<uint8_t> kyLbRolesResponse(uint8_t code, int16_t returnCode, const std::string& debugMessage,
                                       const KyNetLbMessage::Parameters& parameters) {
    return KyNetLbMessage::response(code, returnCode, debugMessage, parameters);
}

Object kyLbRolesStrings(const std::vector<std::string>& texts) { return KyNetLbMessage::strings(texts); }

std::string kyLbRolesText(const Object* o) { return KyNetLbMessage::text(o); }

// Sixteen random bytes become 32 hex digits. An empty string means that the random source failed,
// and the caller has to refuse the authentication.
std::string kyLbRolesSecret() {
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1) return std::string();
    static const char kHex[] = "0123456789abcdef";
    std::string s;
    for (unsigned char b : bytes) {
        // The high four bits go first: 0xa7 gives "a7".
        s.push_back(kHex[b >> 4]);
        s.push_back(kHex[b & 15]);
    }
    return s;
}

}  // namespace

KyNetLbRoles::KyNetLbRoles(Role role, std::shared_ptr<Shared> shared) : mRole(role), mShared(std::move(shared)) {}

void KyNetLbRoles::attach(Member& member, KyNetLbRooms::Mailbox mailbox) {
    // A member that already has an id keeps it together with its first mailbox; the second one is
    // dropped.
    if (!member.id) member.id = mShared->rooms.attach(std::move(mailbox));
}

void KyNetLbRoles::detach(Member& member) {
    if (!member.id) return;
    mShared->rooms.detach(member.id);
    // Clearing both fields makes a second detach do nothing and lets a later attach start
    // unauthenticated.
    member.id = 0;
    member.authenticated = false;
}

// The rooms are shared, so this sends the waiting messages of every role's members.
void KyNetLbRoles::deliver() { mShared->rooms.deliver(); }

// Returns true for refusals too: true means only that the request was dealt with. The checks run
// in a fixed order, and each failing one fills response and returns.
bool KyNetLbRoles::handle(const uint8_t* body, size_t size, Member& member, uint8_t channel, bool reliable,
                          std::vector<uint8_t>& response, std::vector<std::vector<uint8_t>>& events,
                          const LogFunction& log) {
    // The code is read from body[0] before decoding, so an empty body has to stop here.
    if (size < 1) return false;
    const uint8_t code = body[0];
    const bool served = mRole == ROLE_NAME     ? kyLbRolesServes(kLbRolesNameOperations, code)
                        : mRole == ROLE_MASTER ? kyLbRolesServes(kLbRolesMasterOperations, code)
                                               : kyLbRolesServes(kLbRolesGameOperations, code);
    if (!served) return false;
    KyNetLbRequest request;
    const KyNetLbRequest::Result read = KyNetLbRequest::decode(body, size, request);
    if (read != KyNetLbRequest::DECODE_OK) {
        kyLbRolesLog(log, "operation " + std::to_string(code) + " does not read (" + std::to_string(int(read)) + ")");
        response = kyLbRolesResponse(code, kLbRolesInvalidOperation, "", {});
        return true;
    }
    const Options& options = mShared->options;
    if (mRole == ROLE_NAME && code == kLbRolesOpGetRegions) {
        if (options.regionsError) {
            response = kyLbRolesResponse(code, options.regionsError, options.errorText, {});
            return true;
        }
        // The two arrays run in parallel: the address at index i belongs to the code at index i.
        std::vector<std::string> codes, addresses;
        for (const Region& r : options.regions) {
            codes.push_back(r.code);
            addresses.push_back(r.address);
        }
        response = kyLbRolesResponse(code, 0, "", {{kLbRolesKeyRegion, kyLbRolesStrings(codes)},
                                                   {kLbRolesKeyAddress, kyLbRolesStrings(addresses)}});
        return true;
    }
    if (mRole == ROLE_NAME && code == kLbRolesOpAuthenticate) {
        if (options.authenticationError) {
            response = kyLbRolesResponse(code, options.authenticationError, options.errorText, {});
            return true;
        }
        const std::string region = kyLbRolesText(request.find(kLbRolesKeyRegion));
        const Region* chosen = nullptr;
        // The loop has no break, so of two regions with the same code the later one is chosen.
        for (const Region& r : options.regions)
            if (r.code == region) chosen = &r;
        if (!chosen) {
            response = kyLbRolesResponse(code, kLbRolesInvalidRegion, "no such region", {});
            return true;
        }
        std::string user = kyLbRolesText(request.find(kLbRolesKeyUserId));
        // The counter is raised before use and starts at 0, so the first unnamed user is
        // "anonymous-1".
        if (user.empty()) user = "anonymous-" + std::to_string(++mShared->anonymousUsers);
        const std::string secret = kyLbRolesSecret();
        if (secret.empty()) {
            response = kyLbRolesResponse(code, -1, "no secret", {});
            return true;
        }
        // The lookup further down does not erase the entry, so one secret serves the master
        // session and then the game session.
        mShared->userBySecret[secret] = user;
        kyLbRolesLog(log, "authenticated " + user + " for region " + region);
        response = kyLbRolesResponse(code, 0, "", {{kLbRolesKeySecret, makeStringObject(secret.c_str())},
                                                   {kLbRolesKeyAddress, makeStringObject(chosen->address.c_str())},
                                                   {kLbRolesKeyUserId, makeStringObject(user.c_str())}});
        return true;
    }
    // Both name operations have returned by now, so this is the master or game role checking a
    // secret.
    if (code == kLbRolesOpAuthenticate) {
        const auto it = mShared->userBySecret.find(kyLbRolesText(request.find(kLbRolesKeySecret)));
        if (it == mShared->userBySecret.end()) {
            response = kyLbRolesResponse(code, kLbRolesInvalidAuthentication, "unknown secret", {});
            return true;
        }
        member.authenticated = true;
        mShared->rooms.setUser(member.id, it->second);
        response = kyLbRolesResponse(code, 0, "", {{kLbRolesKeyUserId, makeStringObject(it->second.c_str())}});
        return true;
    }
    // Every operation except authentication needs this flag, which belongs to the session: a user
    // authenticated on the master authenticates again on the game role.
    if (!member.authenticated) {
        response = kyLbRolesResponse(code, kLbRolesDenied, "not authenticated", {});
        return true;
    }
    // Only the game role passes channel and reliable on, because a raised event is relayed the way
    // it came.
    KyNetLbRooms::Answer a = mRole == ROLE_MASTER ? mShared->rooms.onMaster(member.id, request, options.gameAddress)
                                                  : mShared->rooms.onGame(member.id, request, channel, reliable);
    if (a.returnCode) kyLbRolesLog(log, "operation " + std::to_string(code) + " refused: " + a.debugMessage);
    // With none set, response stays as the caller passed it, so the caller should hand in an empty
    // one.
    if (!a.none) response = kyLbRolesResponse(code, a.returnCode, a.debugMessage, a.parameters);
    for (std::vector<uint8_t>& e : a.events) events.push_back(std::move(e));
    return true;
}
