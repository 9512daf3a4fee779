#pragma once
// Park-Miller minimal standard generator (multiplier 16807, modulus 2^31 - 1)
// behind a 32-entry Bays-Durham shuffle table. Sequences depend only on the
// seed and on the draws made since, which online races rely on: peers that
// must agree make the same draws in the same order from netGame().
//
// Draws per helper: rand and both range helpers 1; randomUnitVector 2;
// gaussian 2 per attempt (0 when it returns its cached value);
// createShuffleArray count - 1. Not locked: one thread per generator (the
// program-wide ones belong to the main thread).
#include "KyVector3.h"

#include <cstdint>
#include <vector>

class KyRand {
public:
    static constexpr int kTableSize = 32;

    explicit KyRand(int32_t seed = 0);

    // Restarts the sequence; seed 0 takes a seed from the high-resolution
    // counter. A cached gaussian survives.
    void reseed(int32_t seed);

    // Uniform in [0, 0.99999988].
    float rand();
    // min + rand * (max - min).
    float range(float min, float max);
    // Uniform int in [min, max - 1]; min when max <= min.
    int range(int min, int max);
    // Uniform on the unit sphere.
    KyVector3 randomUnitVector();
    // Normal with mean 0 and deviation 1 (polar Box-Muller; every second value
    // comes from the cache).
    float gaussian();
    // items[0 .. count-1] = a random permutation of 0 .. count - 1.
    void createShuffleArray(int count, int* items);
    // out = 0 .. count - 1, then entry i swapped with entry
    // i + (trunc(rand * count) mod (count - i)) for i = 0 .. count - 2;
    // count - 1 draws. Empty for a count of 0 or less.
    void makePermutation(int count, std::vector<int>& out);

    // The program-wide generators: the general one, and the synchronised one
    // that the online race mode reseeds with the match's shared seed.
    // The generator's position in its sequence (diagnostics: two runs that
    // made the same draws from the same seed show the same value).
    int32_t getState() const { return m_state; }

    static KyRand& global();
    static KyRand& netGame();

private:
    void step();

    int32_t m_state = 0;
    int32_t m_last = 0;
    int32_t m_table[kTableSize] = {};
    int32_t m_hasCachedGaussian = 0;
    float m_cachedGaussian = 0.0f;
};
