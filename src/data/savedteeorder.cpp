#include "data/savedteeorder.h"

#include "data/systemcalls.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <array>
#include <atomic>
#include <cstring>
#include <limits>
#include <unistd.h>
#include <vector>

namespace {

// A saved order is a row of eight-byte words in this machine's byte order (it
// never leaves the machine): the entries as the index holds them, then the
// tag, the number of entries and a checksum of the words before it. With the
// entries first, the file is read straight into the index it becomes.
constexpr char kTag[8] = {'B', 'R', 'T', 'O', 'R', 'D', '0', '2'};
constexpr std::size_t kWordsAfter = 3;
static_assert(sizeof(TeeEntry) == 8, "entries are saved as they are held, one word each");

// Saved orders not written for this long are dropped when another is saved:
// most belong to folders no longer opened, and the rest cost one sort.
constexpr qint64 kUnusedDays = 60;

quint64 wordAt(const TeeEntry* words, std::size_t i)
{
    quint64 word;
    std::memcpy(&word, static_cast<const void*>(words + i), sizeof word);
    return word;
}

void setWord(TeeEntry* words, std::size_t i, quint64 word)
{
    std::memcpy(static_cast<void*>(words + i), &word, sizeof word);
}

// Four sums side by side, so that each word does not wait for the last.
quint64 checksumOf(const TeeEntry* words, std::size_t count)
{
    std::array<quint64, 4> sums = {0x9e3779b97f4a7c15ull, 0xc2b2ae3d27d4eb4full, 0x165667b19e3779f9ull,
                                   0x27d4eb2f165667c5ull};
    const auto add = [](quint64& sum, quint64 word) {
        sum ^= word;
        sum = ((sum << 29) | (sum >> 35)) * 0xbf58476d1ce4e5b9ull;
    };
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        for (std::size_t lane = 0; lane < 4; ++lane)
            add(sums[lane], wordAt(words, i + lane));
    }
    for (; i < count; ++i)
        add(sums[0], wordAt(words, i));
    quint64 sum = count;
    for (const quint64 lane : sums)
        add(sum, lane);
    return sum;
}

quint64 tagWord()
{
    quint64 word;
    std::memcpy(&word, kTag, sizeof word);
    return word;
}

bool writeWhole(int fd, const char* data, qint64 size)
{
    qint64 done = 0;
    while (done < size) {
        const ssize_t put = SystemCalls::writeAt(fd, data + done, static_cast<size_t>(size - done), done);
        if (put <= 0)
            return false;
        done += put;
    }
    return true;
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
    // One read, of a word more than expected: a longer file is not an order
    // of this index. A read cut short for any reason only means a sort.
    const std::size_t words = n + kWordsAfter;
    TeeIndex saved(words + 1);
    const ssize_t got = SystemCalls::readAt(fd, saved.data(), saved.size() * sizeof(TeeEntry), 0);
    SystemCalls::closeFile(fd);
    if (got != static_cast<ssize_t>(words * sizeof(TeeEntry)) || wordAt(saved.data(), n) != tagWord() ||
        wordAt(saved.data(), n + 1) != n || wordAt(saved.data(), n + 2) != checksumOf(saved.data(), n + 2))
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
    saved.resize(n);
    index.swap(saved);
    return true;
}

void SavedTeeOrder::save(const QString& bookingFilePath, const TeeIndex& sorted) const
{
    const std::size_t n = sorted.size();
    if (m_directory.isEmpty() || n < m_minimumEntries || !QDir().mkpath(m_directory))
        return;
    const std::size_t words = n + kWordsAfter;
    TeeIndex saved(sorted);
    saved.resize(words);
    setWord(saved.data(), n, tagWord());
    setWord(saved.data(), n + 1, n);
    setWord(saved.data(), n + 2, checksumOf(saved.data(), n + 2));

    // Written aside and renamed into place, so that a reader on another
    // thread or program sees the old order or the new one, never a part.
    static std::atomic<quint64> written{0};
    const QByteArray target = QFile::encodeName(savedFilePath(bookingFilePath));
    const QByteArray aside =
        target + '.' + QByteArray::number(::getpid()) + '.' + QByteArray::number(++written);
    const int fd = SystemCalls::openFile(aside.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    const bool ok = writeWhole(fd, reinterpret_cast<const char*>(saved.data()),
                               static_cast<qint64>(words * sizeof(TeeEntry)));
    if (SystemCalls::closeFile(fd) != 0 || !ok ||
        SystemCalls::renameFile(aside.constData(), target.constData()) != 0) {
        SystemCalls::unlinkFile(aside.constData());
        return;
    }

    const QDateTime unusedBefore = QDateTime::currentDateTime().addDays(-kUnusedDays);
    const QFileInfoList kept = QDir(m_directory).entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo& file : kept) {
        if (file.lastModified() < unusedBefore)
            QFile::remove(file.filePath());
    }
}
