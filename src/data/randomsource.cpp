#include "data/randomsource.h"

namespace {
QRandomGenerator g_random = QRandomGenerator::securelySeeded();
}

QRandomGenerator& RandomSource()
{
    return g_random;
}

void SeedRandomSource(quint32 seed)
{
    g_random.seed(seed);
}
