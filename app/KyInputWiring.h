#pragma once
// Connects the input components to what lies above them: the window's key,
// pointer and focus reports, and the "InputDB" data of the asset system.
// Every hook looks its component up when called, so installing before the
// components exist is safe.
void installInputWiring();
void removeInputWiring();
