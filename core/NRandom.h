#pragma once
// NRandom: the engine's shared pseudo-random source. Rand() answers what the
// C library's rand() answers, unless a test has put its own source in place,
// so that code drawing random numbers (QuickSort's pivots among them) can be
// driven deterministically.

class NRandom {
public:
    using Source = int (*)();

    // The next number from the current source (std::rand() by default).
    static int Rand();

    // Replaces the source; nullptr restores std::rand().
    static void SetSource(Source source);

    // Seeds the default source (std::srand).
    static void Seed(unsigned int seed);
};
