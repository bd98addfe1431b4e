/*
 * Provides the dump admin command, which prints every record of one data file as a line of JSON.
 * run picks the record type from the file's base name and calls dumpRecords for that type.
 * dumpRecords reads records one by one through RecordFile, decodes each with RecordCodec and lets
 * the record's fields function drive a JsonWriter. The writer's typed callbacks append name/value
 * pairs to a single line. Read failures go to err with a short reason, and records printed before
 * a failure stay printed.
 */
#include "admin/admincommands.h"
#include "data/conventions.h"
#include "data/fileset.h"
#include "data/recordfile.h"
#include "data/records.h"
#include "data/showntext.h"

#include <QFileInfo>
#include <cmath>

namespace {

// Wraps escapedText's result in double quotes; every JSON string value and key goes through here.
QString jsonString(const QString& value)
{
    return u'"' + escapedText(value) + u'"';
}

// JSON has no NaN or Infinity, so non-finite values print as null; 9 significant digits are enough
// for any float to read back to the same value.
QString jsonFloat(float v)
{
    if (!std::isfinite(v))
        return QStringLiteral("null");
    return QString::number(static_cast<double>(v), 'g', 9);
}

// Writes the fields of a record as one JSON object, in file order. Reserved
// fields carry no name and are left out; secrets are masked.
class JsonWriter
{
public:
    // The object opens with the 1-based record number, so each later field is appended after a
    // leading comma.
    explicit JsonWriter(qint64 recordNumber)
    {
        m_line = QStringLiteral("{\"record\":") + QString::number(recordNumber);
    }

    // Closing the brace on a copy leaves m_line unchanged, so line can be called more than once.
    QString line() const { return m_line + u'}'; }

    // Trailing and leading blanks are trimmed before output; a field with an empty name is skipped
    // entirely.
    void text(const QString& name, int, int, const QString& value)
    {
        if (name.isEmpty())
            return;
        QString shown = trimBlanks(value);
        // A non-blank smtpPassword is replaced by asterisks, while a blank one prints as an empty
        // string, so the output still shows whether a password is set.
        if (name == u"smtpPassword" && !shown.isEmpty())
            shown = QStringLiteral("********");
        add(name, jsonString(shown));
    }
    void i16(const QString& name, int, qint16 value) { addNumber(name, value); }
    void i32(const QString& name, int, qint32 value) { addNumber(name, value); }
    void f32(const QString& name, int, float value)
    {
        if (!name.isEmpty())
            add(name, jsonFloat(value));
    }
    // A single letter is written as a one-character text field, going through the same trimming
    // and empty-name rule as text.
    template <class Letter> void letter(const QString& name, int offset, const Letter& value)
    {
        text(name, offset, 1, value.text);
    }
    // Each element is trimmed and quoted, giving a JSON array of strings in element order.
    template <class Letter, std::size_t N>
    void letterArray(const QString& name, int, const std::array<Letter, N>& values)
    {
        QStringList items;
        for (const Letter& v : values)
            items.append(jsonString(trimBlanks(v.text)));
        add(name, u'[' + items.join(u',') + u']');
    }
    template <std::size_t N>
    void textArray(const QString& name, int, int, const std::array<QString, N>& values)
    {
        QStringList items;
        for (const QString& v : values)
            items.append(jsonString(trimBlanks(v)));
        add(name, u'[' + items.join(u',') + u']');
    }
    template <std::size_t N> void i16Array(const QString& name, int, const std::array<qint16, N>& values)
    {
        add(name, numbers(values));
    }
    template <std::size_t N> void i32Array(const QString& name, int, const std::array<qint32, N>& values)
    {
        add(name, numbers(values));
    }
    template <std::size_t R, std::size_t C>
    void i16Table(const QString& name, int, const std::array<std::array<qint16, C>, R>& rows)
    {
        add(name, table(rows));
    }
    template <std::size_t R, std::size_t C>
    void i32Table(const QString& name, int, const std::array<std::array<qint32, C>, R>& rows)
    {
        add(name, table(rows));
    }

private:
    // Key and value are appended with a leading comma; the opening written by the constructor
    // means no field ever needs a first-field special case.
    void add(const QString& name, const QString& json) { m_line += u',' + jsonString(name) + u':' + json; }
    // Both 16- and 32-bit integers widen to qint64 here, and nameless fields are dropped like
    // nameless text.
    void addNumber(const QString& name, qint64 value)
    {
        if (!name.isEmpty())
            add(name, QString::number(value));
    }
    template <class Array> static QString numbers(const Array& values)
    {
        QStringList items;
        for (auto v : values)
            items.append(QString::number(v));
        return u'[' + items.join(u',') + u']';
    }
    // A two-dimensional array becomes a JSON array of row arrays, for example {{1,2},{3,4}} prints
    // as [[1,2],[3,4]].
    template <class Rows> static QString table(const Rows& rows)
    {
        QStringList items;
        for (const auto& row : rows)
            items.append(numbers(row));
        return u'[' + items.join(u',') + u']';
    }

    QString m_line;
};

// Why a file cannot be read, in words a person at a shell understands.
QString readFailure(const QString& path, const FileError& error)
{
    const QFileInfo info(path);
    // An unreadable file reports permission denied whatever kind of error open returned; only a
    // readable file falls through to the error's own kind or message.
    if (!info.isReadable())
        return QStringLiteral("permission denied");
    if (error.kind == FileError::Kind::WrongPath)
        return QStringLiteral("the file cannot be opened");
    return error.message().trimmed();
}

// Exits with 0 after all records, or 1 at the first failure to open, count or read; lines already
// written to out are not withdrawn.
template <class Record> int dumpRecords(const QString& path, QTextStream& out, QTextStream& err)
{
    RecordFile file;
    if (const FileError error = file.open(path, Record::kLength, RecordFile::Mode::ReadOnly)) {
        err << "brindlee-admin: cannot read " << escapedText(path) << ": " << readFailure(path, error)
            << "\n";
        return 1;
    }
    qint64 count = 0;
    if (const FileError error = file.recordCount(count)) {
        err << "brindlee-admin: cannot read " << escapedText(path) << ": " << error.message().trimmed()
            << "\n";
        return 1;
    }
    // Record numbers run from 1 to count, the same numbers shown in each line's record field; an
    // empty file prints nothing and returns 0.
    for (qint64 n = 1; n <= count; ++n) {
        QByteArray bytes;
        if (const FileError error = file.read(n, bytes)) {
            err << "brindlee-admin: cannot read " << escapedText(path) << ": " << error.message().trimmed()
                << "\n";
            return 1;
        }
        const Record record = RecordCodec::decode<Record>(bytes);
        JsonWriter writer(n);
        // The record's fields function calls the writer's text, number and array callbacks in file
        // order, which fixes the key order in the output.
        Record::fields(record, writer);
        out << writer.line() << "\n";
    }
    return 0;
}

class DumpCommand : public AdminCommand
{
public:
    DumpCommand()
        : AdminCommand(QStringLiteral("dump"),
                       QStringLiteral("print every record of a data file as one JSON object per line; the "
                                      "record type follows from the file name (Ttset.txt, Players.txt, "
                                      "Ttime1.txt, Ttime2.txt, Rtime1.txt, Rtime2.txt, carts.txt and their "
                                      ".bak copies)"))
    {
        takePositional(QStringLiteral("FILE"), QStringLiteral("the data file to print"));
    }

protected:
    int run(QTextStream& out, QTextStream& err) override
    {
        const QString path = positionals().constFirst();
        const QFileInfo info(path);
        if (info.isDir()) {
            err << "brindlee-admin: " << escapedText(path) << " is a folder\n";
            return 1;
        }
        if (!info.exists()) {
            err << "brindlee-admin: no such file: " << escapedText(path) << "\n";
            return 1;
        }
        // Only the name before the last suffix decides the type and the suffix itself is not
        // checked: Players.txt and PLAYERS.BAK both map to players, while Ttime1.txt.bak gives
        // ttime1.txt and matches nothing.
        const QString base = info.completeBaseName().toLower();
        if (base == u"ttset")
            return dumpRecords<SettingsRecord>(path, out, err);
        if (base == u"players")
            return dumpRecords<MemberRecord>(path, out, err);
        if (base == u"ttime1" || base == u"ttime2")
            return dumpRecords<TeeTimeRecord>(path, out, err);
        if (base == u"rtime1" || base == u"rtime2")
            return dumpRecords<RestrictionRecord>(path, out, err);
        if (base == u"carts")
            return dumpRecords<CartRecord>(path, out, err);
        err << "brindlee-admin: cannot tell the record type of " << escapedText(info.fileName())
            << " (expected one of Ttset, Players, Ttime1, Ttime2, Rtime1, Rtime2, carts with .txt or .bak)\n";
        // An unrecognised name exits with 2, distinct from the 1 used for missing files and read
        // failures.
        return 2;
    }
};

} // namespace

std::unique_ptr<AdminCommand> makeDumpCommand()
{
    return std::make_unique<DumpCommand>();
}
