#pragma once
// Wires the timeline subsystem's UI cinematics into the UI entities that own
// one (screens' cinematic and transition entities, slalom gates' labels), and
// the control method into the UI cinematics' texts.
class KyAppCinematics {
public:
    static void install();
    static void uninstall();
};
