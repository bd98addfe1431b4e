#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// A file brindlee-admin writes for the user (a --pdf file). It never resolves
// into the club's own folders, where a workstation may have the data files
// open, never replaces a file of another kind, and is written whole or not at
// all: into a temporary file beside the target, flushed to the disk, then
// renamed over the target's name.
class OutputFile
{
public:
    // A kind of file: its name in messages and how such a file begins. An
    // existing file that does not begin so is not ours to replace.
    struct Kind
    {
        QString name;
        QByteArray magic;
    };
    static Kind pdf() { return {QStringLiteral("PDF"), QByteArrayLiteral("%PDF-")}; }

    OutputFile(const QString& path, Kind kind);

    // Why the path must not be written (the reason alone, for a message), or
    // none. `clubFolders` are the folders whose files belong to the club.
    std::optional<QString> refusal(const QStringList& clubFolders) const;
    // Writes `bytes` as the file; the reason ("disk full", "permission
    // denied") when it failed, in which case no file was left behind.
    std::optional<QString> write(const QByteArray& bytes) const;

    // The file the path names once every link on the way is followed; empty
    // when the folder it would be in does not exist.
    static QString resolvedPath(const QString& path);

private:
    QString m_path;
    Kind m_kind;
};
