#pragma once

#include <QRandomGenerator>

// The program's one source of random numbers (member codes). Tests seed it to
// make draws repeatable.
QRandomGenerator& randomSource();
void seedRandomSource(quint32 seed);
