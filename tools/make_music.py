#!/usr/bin/env python3
"""Writes the sample music stream that the content and the tests use:

  data/Data/Music/Theme.wav   3.2 s, 16 kHz, mono, 16-bit PCM: four chords
                              (A minor, F, C, G) of 0.8 s with a soft attack
                              and release each, over a bass note an octave
                              down; it loops without a click because every
                              chord fades to silence at its end.
  data/Data/Music/Race1.wav   the race list's streams: the same form over
  data/Data/Music/Race2.wav   other chords (D minor, B flat, F, C and
                              E minor, C, G, D).

Nothing is random: the same file comes out on every run.
Run from the repository root: python3 tools/make_music.py
"""
import math
import struct
import wave
from pathlib import Path

RATE = 16000
CHORD_SECONDS = 0.8
# Note frequencies in hertz; the first one of each chord is doubled an octave
# down as the bass.
CHORDS = [
    (220.00, 261.63, 329.63),  # A minor
    (174.61, 220.00, 261.63),  # F
    (261.63, 329.63, 392.00),  # C
    (196.00, 246.94, 293.66),  # G
]
RACE_CHORDS = {
    "Race1": [(146.83, 174.61, 220.00), (233.08, 293.66, 349.23), (174.61, 220.00, 261.63), (261.63, 329.63, 392.00)],
    "Race2": [(164.81, 196.00, 246.94), (261.63, 329.63, 392.00), (196.00, 246.94, 293.66), (146.83, 185.00, 220.00)],
}


def envelope(t, length, attack=0.04, release=0.25):
    if t < attack:
        return t / attack
    if t > length - release:
        return max(0.0, (length - t) / release)
    return 1.0


def render(chords):
    frames = []
    per_chord = int(RATE * CHORD_SECONDS)
    for chord in chords:
        for i in range(per_chord):
            t = i / RATE
            v = sum(math.sin(2 * math.pi * f * t) for f in chord) / len(chord)
            v = 0.6 * v + 0.3 * math.sin(2 * math.pi * chord[0] * 0.5 * t)
            frames.append(int(round(0.5 * envelope(t, CHORD_SECONDS) * v * 32767)))
    return frames


def write(name, chords):
    out = Path("data/Data/Music") / (name + ".wav")
    out.parent.mkdir(parents=True, exist_ok=True)
    with wave.open(str(out), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", s) for s in render(chords)))


def main():
    write("Theme", CHORDS)
    for name, chords in RACE_CHORDS.items():
        write(name, chords)


if __name__ == "__main__":
    main()
