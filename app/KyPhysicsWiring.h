#pragma once
// Connects the physics service to the layers around it: the water manager's
// wait for the physics step. Every hook looks the service up when called, so
// installing before the components exist is safe. The explosion sound is the
// audio layer's one-shot by default; explosion effects stay off until a
// particle manager exists to start them.
void installPhysicsWiring();
void removePhysicsWiring();
