#include "data/cp1252.h"

#include <array>

namespace {

// 0x80..0x9F; the remaining bytes are the same as Latin-1.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

namespace {

// The widest text field of the records.
constexpr qsizetype kWidestField = 64;

// Blank fields are the commonest of all (empty names, cards, marks). They all
// share one string per width, which costs no memory and no time to hand out.
const QString& blanks(qsizetype width)
{
    static const auto strings = [] {
        std::array<QString, kWidestField + 1> all;
        for (qsizetype w = 0; w <= kWidestField; ++w)
            all[static_cast<std::size_t>(w)] = QString(w, u' ');
        return all;
    }();
    return strings[static_cast<std::size_t>(width)];
}

// One-letter fields (the marks of every record) are the next commonest: each
// of the 256 is made once and handed out shared.
const QString& letter(unsigned char byte)
{
    static const auto strings = [] {
        std::array<QString, 256> all;
        for (std::size_t b = 0; b < all.size(); ++b) {
            const char c = static_cast<char>(b);
            QString one(1, Qt::Uninitialized);
            Cp1252::decodeInto(QByteArrayView(&c, 1), one.data());
            all[b] = one;
        }
        return all;
    }();
    return strings[byte];
}

} // namespace

QString Cp1252::decode(QByteArrayView bytes)
{
    if (bytes.size() == 1)
        return letter(static_cast<unsigned char>(bytes.front()));
    bool blank = true;
    bool latin1 = true;
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        blank = blank && b == ' ';
        latin1 = latin1 && !(b >= 0x80 && b < 0xA0);
    }
    if (blank && bytes.size() <= kWidestField)
        return blanks(bytes.size());
    // Outside 0x80-0x9F the code page is Latin-1, which Qt converts fastest.
    if (latin1)
        return QString::fromLatin1(bytes);
    QString out(bytes.size(), Qt::Uninitialized);
    decodeInto(bytes, out.data());
    return out;
}

void Cp1252::decodeInto(QByteArrayView bytes, QChar* out)
{
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *out++ = (b >= 0x80 && b < 0xA0) ? QChar(kHighControls[b - 0x80]) : QChar(char16_t(b));
    }
}

QByteArray Cp1252::encode(QStringView text)
{
    QByteArray out(text.size(), Qt::Uninitialized);
    char* dst = out.data();
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        unsigned char b = '?';
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            b = static_cast<unsigned char>(u);
        } else {
            for (int i = 0; i < 32; ++i) {
                if (kHighControls[i] == u) {
                    b = static_cast<unsigned char>(0x80 + i);
                    break;
                }
            }
        }
        *dst++ = static_cast<char>(b);
    }
    return out;
}
