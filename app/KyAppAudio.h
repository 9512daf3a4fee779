#pragma once
// The program's own sounds until the game modes that own them exist: after
// start-up it loads the sample banks "UI" and "Engine" as permanent assets,
// plays the "UI/Select" one-shot and starts the looping 3D "Engine/Idle"
// event ahead and to the right of the listener, and loops the music stream
// "Music/Theme" quietly; before shutdown it stops both.
void startAppAudio();
void stopAppAudio();
