#pragma once
// Short-lived detached worker threads of the networking client.
namespace ExitGames {
namespace Common {

// Starts function(argument) on a detached thread; a null function does nothing.
void photonStartThread(void (*function)(void*), void* argument);

}  // namespace Common
}  // namespace ExitGames
