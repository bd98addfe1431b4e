/*
 * Keeps one securely seeded generator for all draws; reseeding makes draws repeatable.
 */
#include "data/randomsource.h"

namespace {
QRandomGenerator g_random = QRandomGenerator::securelySeeded();
}

QRandomGenerator& randomSource()
{
    return g_random;
}

void seedRandomSource(quint32 seed)
{
    g_random.seed(seed);
}
