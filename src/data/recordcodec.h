#pragma once

#include "data/cp1252.h"

#include <QByteArray>
#include <QString>
#include <QtEndian>
#include <array>
#include <cstring>

// Every record type lists its fields once, in a template `fields(record, visitor)`;
// these visitors turn that list into a reader, a writer and (in the admin tool)
// a JSON printer. Offsets are byte offsets inside the record.
namespace RecordCodec {

inline qint16 getI16(const char* p)
{
    return qFromLittleEndian<qint16>(p);
}
inline qint32 getI32(const char* p)
{
    return qFromLittleEndian<qint32>(p);
}
inline float getF32(const char* p)
{
    return qFromLittleEndian<float>(p);
}
inline void putI16(char* p, qint16 v)
{
    qToLittleEndian<qint16>(v, p);
}
inline void putI32(char* p, qint32 v)
{
    qToLittleEndian<qint32>(v, p);
}
inline void putF32(char* p, float v)
{
    qToLittleEndian<float>(v, p);
}

// A text value cut to its width and filled with blanks on the right.
inline void putText(char* p, int width, QStringView value)
{
    const QByteArray bytes = Cp1252::encode(value.left(width));
    std::memcpy(p, bytes.constData(), static_cast<size_t>(bytes.size()));
    std::memset(p + bytes.size(), ' ', static_cast<size_t>(width - bytes.size()));
}

class Reader
{
public:
    explicit Reader(const QByteArray& bytes) : m_data(bytes.constData()) {}
    explicit Reader(const char* data) : m_data(data) {}

    void text(const QString&, int offset, int width, QString& value)
    {
        value = Cp1252::decode(QByteArrayView(m_data + offset, width));
    }
    void i16(const QString&, int offset, qint16& value) { value = getI16(m_data + offset); }
    void i32(const QString&, int offset, qint32& value) { value = getI32(m_data + offset); }
    void f32(const QString&, int offset, float& value) { value = getF32(m_data + offset); }
    template <class Letter> void letter(const QString& name, int offset, Letter& value)
    {
        text(name, offset, 1, value.text);
    }
    template <class Letter, std::size_t N>
    void letterArray(const QString& name, int offset, std::array<Letter, N>& values)
    {
        for (std::size_t i = 0; i < N; ++i)
            letter(name, offset + static_cast<int>(i), values[i]);
    }

    template <std::size_t N>
    void textArray(const QString& name, int offset, int width, std::array<QString, N>& values)
    {
        for (std::size_t i = 0; i < N; ++i)
            text(name, offset + static_cast<int>(i) * width, width, values[i]);
    }
    template <std::size_t N> void i16Array(const QString& name, int offset, std::array<qint16, N>& values)
    {
        for (std::size_t i = 0; i < N; ++i)
            i16(name, offset + static_cast<int>(i) * 2, values[i]);
    }
    template <std::size_t N> void i32Array(const QString& name, int offset, std::array<qint32, N>& values)
    {
        for (std::size_t i = 0; i < N; ++i)
            i32(name, offset + static_cast<int>(i) * 4, values[i]);
    }

    template <std::size_t R, std::size_t C>
    void i16Table(const QString& name, int offset, std::array<std::array<qint16, C>, R>& rows)
    {
        for (std::size_t r = 0; r < R; ++r)
            i16Array(name, offset + static_cast<int>(r * C * 2), rows[r]);
    }
    template <std::size_t R, std::size_t C>
    void i32Table(const QString& name, int offset, std::array<std::array<qint32, C>, R>& rows)
    {
        for (std::size_t r = 0; r < R; ++r)
            i32Array(name, offset + static_cast<int>(r * C * 4), rows[r]);
    }

private:
    const char* m_data;
};

class Writer
{
public:
    explicit Writer(QByteArray& bytes) : m_data(bytes.data()) {}

    void text(const QString&, int offset, int width, const QString& value)
    {
        putText(m_data + offset, width, value);
    }
    void i16(const QString&, int offset, qint16 value) { putI16(m_data + offset, value); }
    void i32(const QString&, int offset, qint32 value) { putI32(m_data + offset, value); }
    void f32(const QString&, int offset, float value) { putF32(m_data + offset, value); }
    template <class Letter> void letter(const QString& name, int offset, const Letter& value)
    {
        text(name, offset, 1, value.text);
    }
    template <class Letter, std::size_t N>
    void letterArray(const QString& name, int offset, const std::array<Letter, N>& values)
    {
        for (std::size_t i = 0; i < N; ++i)
            letter(name, offset + static_cast<int>(i), values[i]);
    }

    template <std::size_t N>
    void textArray(const QString& name, int offset, int width, const std::array<QString, N>& values)
    {
        for (std::size_t i = 0; i < N; ++i)
            text(name, offset + static_cast<int>(i) * width, width, values[i]);
    }
    template <std::size_t N>
    void i16Array(const QString& name, int offset, const std::array<qint16, N>& values)
    {
        for (std::size_t i = 0; i < N; ++i)
            i16(name, offset + static_cast<int>(i) * 2, values[i]);
    }
    template <std::size_t N>
    void i32Array(const QString& name, int offset, const std::array<qint32, N>& values)
    {
        for (std::size_t i = 0; i < N; ++i)
            i32(name, offset + static_cast<int>(i) * 4, values[i]);
    }

    template <std::size_t R, std::size_t C>
    void i16Table(const QString& name, int offset, const std::array<std::array<qint16, C>, R>& rows)
    {
        for (std::size_t r = 0; r < R; ++r)
            i16Array(name, offset + static_cast<int>(r * C * 2), rows[r]);
    }
    template <std::size_t R, std::size_t C>
    void i32Table(const QString& name, int offset, const std::array<std::array<qint32, C>, R>& rows)
    {
        for (std::size_t r = 0; r < R; ++r)
            i32Array(name, offset + static_cast<int>(r * C * 4), rows[r]);
    }

private:
    char* m_data;
};

// Reads the numbers and one-letter marks of a record and leaves its texts
// empty: enough to tell what a record is (a cancelled booking, its day) without
// paying for its names. Nothing decoded this way may be written back.
class MarksReader
{
public:
    explicit MarksReader(const char* data) : m_reader(data) {}

    void text(const QString&, int, int, QString&) {}
    void i16(const QString& name, int offset, qint16& value) { m_reader.i16(name, offset, value); }
    void i32(const QString& name, int offset, qint32& value) { m_reader.i32(name, offset, value); }
    void f32(const QString& name, int offset, float& value) { m_reader.f32(name, offset, value); }
    template <class Letter> void letter(const QString& name, int offset, Letter& value)
    {
        m_reader.letter(name, offset, value);
    }

private:
    Reader m_reader;
};

// The numbers and marks of one whole record at `data`; its texts and `raw` stay empty.
template <class Record> Record decodeMarks(const char* data)
{
    Record record;
    MarksReader reader(data);
    Record::fields(record, reader);
    return record;
}

// Decodes `bytes` (any length; short input reads as zeros) into a record.
template <class Record> Record decode(const QByteArray& bytes)
{
    Record record;
    QByteArray raw = bytes.left(Record::kLength);
    if (raw.size() < Record::kLength)
        raw.append(QByteArray(Record::kLength - raw.size(), '\0'));
    Reader reader(raw);
    Record::fields(record, reader);
    record.raw = raw;
    return record;
}

// Decodes one whole record from `data`, which holds all Record::kLength bytes of it.
template <class Record> Record decode(const char* data)
{
    Record record;
    Reader reader(data);
    Record::fields(record, reader);
    record.raw = QByteArray(data, Record::kLength);
    return record;
}

// Encodes a record over the bytes it was read from, so reserved areas stay as read.
template <class Record> QByteArray encode(const Record& record)
{
    QByteArray out = record.raw.size() == Record::kLength ? record.raw : Record::blankBytes();
    out.detach();
    Writer writer(out);
    Record::fields(record, writer);
    return out;
}

} // namespace RecordCodec
