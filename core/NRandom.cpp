/*
 * Holds the current source in an atomic pointer, set with release and read with acquire; Seed
 * reaches only std::rand, never a replacement source.
 */
#include "core/NRandom.h"

#include <atomic>
#include <cstdlib>

namespace {
std::atomic<NRandom::Source> gSource{nullptr};
}

int NRandom::Rand()
{
    const Source source = gSource.load(std::memory_order_acquire);
    return source ? source() : std::rand();
}

void NRandom::SetSource(Source source)
{
    gSource.store(source, std::memory_order_release);
}

void NRandom::Seed(unsigned int seed)
{
    std::srand(seed);
}
