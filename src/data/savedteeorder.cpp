#include "data/savedteeorder.h"

#include "data/recordfile.h"
#include "data/systemcalls.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// A saved order is the entries as the index holds them, eight bytes each in
// this machine's byte order (it never leaves the machine), followed by a
// trailer. The trailer is read first: after another workstation booked, the
// count there is no longer the file's, and the entries need not be read.
struct Trailer
{
    quint64 tag = 0;
    quint64 count = 0;
    quint64 checksum = 0; // of the entries and the count
};
constexpr char kTag[8] = {'B', 'R', 'T', 'O', 'R', 'D', '0', '3'};
static_assert(sizeof(TeeEntry) == 8, "entries are saved as they are held, one word each");

// Saved orders not written for this long are dropped by the first save of a
// run of the program: most belong to folders no longer opened, and the rest
// cost one sort.
constexpr qint64 kUnusedDays = 60;

quint64 wordAt(const TeeEntry* entries, std::size_t i)
{
    quint64 word;
    std::memcpy(&word, static_cast<const void*>(entries + i), sizeof word);
    return word;
}

quint64 mixed(quint64 sum, quint64 word)
{
    sum ^= word;
    return ((sum << 29) | (sum >> 35)) * 0xbf58476d1ce4e5b9ull;
}

// Of `count` entries and their count. Four sums side by side, so that each
// entry does not wait for the last.
quint64 checksumOf(const TeeEntry* entries, std::size_t count)
{
    quint64 a = 0x9e3779b97f4a7c15ull;
    quint64 b = 0xc2b2ae3d27d4eb4full;
    quint64 c = 0x165667b19e3779f9ull;
    quint64 d = 0x27d4eb2f165667c5ull;
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        a = mixed(a, wordAt(entries, i));
        b = mixed(b, wordAt(entries, i + 1));
        c = mixed(c, wordAt(entries, i + 2));
        d = mixed(d, wordAt(entries, i + 3));
    }
    for (; i < count; ++i)
        a = mixed(a, wordAt(entries, i));
    return mixed(mixed(mixed(mixed(mixed(count, a), b), c), d), count);
}

quint64 tagWord()
{
    quint64 word;
    std::memcpy(&word, kTag, sizeof word);
    return word;
}

} // namespace

SavedTeeOrder::SavedTeeOrder(QString directory, std::size_t minimumEntries)
    : m_directory(std::move(directory)), m_minimumEntries(minimumEntries)
{
}

QString SavedTeeOrder::defaultDirectory()
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty())
        return {};
    return cache + QStringLiteral("/brindlee/index-order");
}

QString SavedTeeOrder::savedFilePath(const QString& bookingFilePath) const
{
    const QByteArray name =
        QCryptographicHash::hash(QFile::encodeName(QFileInfo(bookingFilePath).absoluteFilePath()),
                                 QCryptographicHash::Sha256)
            .toHex()
            .left(32);
    return m_directory + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".order");
}

bool SavedTeeOrder::restore(const QString& bookingFilePath, TeeIndex& index) const
{
    const std::size_t n = index.size();
    if (m_directory.isEmpty() || n < m_minimumEntries)
        return false;
    const int fd = SystemCalls::openFile(QFile::encodeName(savedFilePath(bookingFilePath)).constData(),
                                         O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // A byte more than the trailer: a longer file is not an order of this
    // index. A read cut short for any reason only means a sort.
    const auto entryBytes = static_cast<off_t>(n * sizeof(TeeEntry));
    std::array<char, sizeof(Trailer) + 1> trailerBytes;
    Trailer trailer;
    TeeIndex saved;
    bool read = SystemCalls::readAt(fd, trailerBytes.data(), trailerBytes.size(), entryBytes) ==
                static_cast<ssize_t>(sizeof trailer);
    if (read) {
        std::memcpy(&trailer, trailerBytes.data(), sizeof trailer);
        read = trailer.tag == tagWord() && trailer.count == n;
    }
    if (read) {
        saved.resize(n);
        read = SystemCalls::readAt(fd, saved.data(), static_cast<size_t>(entryBytes), 0) == entryBytes &&
               checksumOf(saved.data(), n) == trailer.checksum;
    }
    SystemCalls::closeFile(fd);
    if (!read)
        return false;

    // Entry k of `index` is record k + 1. The saved order must hold every
    // record once, with its day now, in day order. A record met is marked
    // by a zero record number in `index`, which a failure puts back.
    bool whole = true;
    qint32 previousDay = std::numeric_limits<qint32>::min();
    for (std::size_t i = 0; i < n && whole; ++i) {
        const TeeEntry entry = saved[i];
        const auto k = static_cast<std::size_t>(entry.recordNumber) - 1;
        whole = k < n && index[k].recordNumber != 0 && index[k].day == entry.day && entry.day >= previousDay;
        if (whole)
            index[k].recordNumber = 0;
        previousDay = entry.day;
    }
    if (!whole) {
        for (std::size_t k = 0; k < n; ++k)
            index[k].recordNumber = static_cast<qint32>(k + 1);
        return false;
    }
    index.swap(saved);
    return true;
}

void SavedTeeOrder::save(const QString& bookingFilePath, const TeeIndex& sorted) const
{
    const std::size_t n = sorted.size();
    if (m_directory.isEmpty() || n < m_minimumEntries)
        return;
    const Trailer trailer{tagWord(), n, checksumOf(sorted.data(), n)};

    // Written over in place: renaming a new file over the old one makes
    // ext4 flush it at once, several times the cost of the write. A reader
    // in the middle of the write sees part of each, which the checksum turns
    // down: that open sorts.
    const QByteArray target = QFile::encodeName(savedFilePath(bookingFilePath));
    constexpr int kFlags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC;
    int fd = SystemCalls::openFile(target.constData(), kFlags, 0600);
    if (fd < 0 && errno == ENOENT && QDir().mkpath(m_directory))
        fd = SystemCalls::openFile(target.constData(), kFlags, 0600);
    if (fd < 0)
        return;
    const auto entryBytes = static_cast<qint64>(n * sizeof(TeeEntry));
    const bool whole =
        RecordFile::writeAllAt(fd, reinterpret_cast<const char*>(sorted.data()), entryBytes, 0) &&
        RecordFile::writeAllAt(fd, reinterpret_cast<const char*>(&trailer), sizeof trailer, entryBytes) &&
        SystemCalls::truncateFile(fd, entryBytes + qint64(sizeof trailer)) == 0;
    SystemCalls::closeFile(fd);
    if (!whole)
        SystemCalls::unlinkFile(target.constData());

    // Once a run of the program is enough to keep the folder small.
    static std::atomic_flag pruned = ATOMIC_FLAG_INIT;
    if (pruned.test_and_set())
        return;
    const QDateTime unusedBefore = QDateTime::currentDateTime().addDays(-kUnusedDays);
    const QFileInfoList kept = QDir(m_directory).entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo& file : kept) {
        if (file.lastModified() < unusedBefore)
            QFile::remove(file.filePath());
    }
}
