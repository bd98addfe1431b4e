#pragma once

#include <QRandomGenerator>

// The program's one source of random numbers (member codes). Tests seed it to
// make draws repeatable.
QRandomGenerator& RandomSource();
void SeedRandomSource(quint32 seed);
