#pragma once
// The local player: a player that also knows the load-balancing client and
// sends every change of its own name or custom properties through it. Local
// changes stay even when the client cannot send (not in a room).
#include "Player.h"

namespace ExitGames {
namespace LoadBalancing {

class Client;

class MutablePlayer : public Player {
public:
    MutablePlayer(int number, const Common::Hashtable& properties, const MutableRoom* room, Client* client);
    MutablePlayer(const MutablePlayer& other);
    ~MutablePlayer() override;

    bool getIsMutable() const override { return true; }
    // Also takes the client link from a mutable source.
    Player& assign(const Player& other) override;

    // A new name is kept and sent as {255: name}; the current one sends nothing.
    void setName(const Common::JString& name);
    // Merges the string-keyed entries (a null removes its key) and, when that
    // changed anything, sends them as given, nulls included.
    void updateCustomProperties(const Common::Hashtable& properties);
    // updateCustomProperties without the null values: only adds or replaces.
    void putCustomProperties(const Common::Hashtable& properties);

    Client* getClient() const { return mpClient; }

private:
    Client* mpClient;
};

}  // namespace LoadBalancing
}  // namespace ExitGames
