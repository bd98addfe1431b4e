#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The record files are single-byte Windows-1252 on disk. Qt's converters do not
// promise that code page everywhere, and the table is small, so we carry it.
// Bytes the code page leaves undefined map to the control character of the same
// value, which keeps every byte sequence round-trip exact.
namespace Cp1252 {
QString decode(QByteArrayView bytes);
// Decodes `bytes` into `out`, which has room for one character per byte.
void decodeInto(QByteArrayView bytes, QChar* out);
// Characters outside the code page become '?'.
QByteArray encode(QStringView text);
} // namespace Cp1252
