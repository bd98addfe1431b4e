#include "data/records.h"

namespace {

void blankRange(QByteArray& bytes, int offset, int width)
{
    bytes.replace(offset, width, QByteArray(width, ' '));
}

} // namespace

QByteArray MemberRecord::blankBytes()
{
    QByteArray bytes(kLength, '\0');
    // Text areas of the reserved part; the named text fields are blanked by the writer.
    blankRange(bytes, 59, 32);
    blankRange(bytes, 206, 3);
    blankRange(bytes, 387, 40 * 8);
    blankRange(bytes, 707, 40);
    blankRange(bytes, 827, 40 * 3);
    blankRange(bytes, 1139, 10);
    return bytes;
}

QByteArray TeeTimeRecord::blankBytes()
{
    return QByteArray(kLength, '\0');
}
