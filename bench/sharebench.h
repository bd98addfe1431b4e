#pragma once

#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct Club;
class SummaryReporter;

// The desk's operations with the club's data folder on a file server: the
// stand-in brindlee-sharefs, every call delayed as a network delays it,
// beside SQLite on the same stand-in. Lines "share1ms/<operation>" and
// "share0.2ms/<operation>", SQLite's "share1ms/sqlite/<operation>".
class ShareBench
{
public:
    ShareBench();
    ~ShareBench(); // unmounts
    ShareBench(const ShareBench&) = delete;
    ShareBench& operator=(const ShareBench&) = delete;

    // Copies the club's data folder and SQLite database behind two mounts of
    // the stand-in (two workstations) per delay, before any operation changes
    // them. An empty answer with nothing prepared means the stand-in is not
    // available here (said on the output); otherwise what failed.
    QString prepare(Club& club);
    void registerAll(Club& club);
    // Operation -> its SQLite counterpart, for the summary's ratios.
    std::vector<std::pair<std::string, std::string>> peers() const;
    // The goals on the 1 ms stand-in, met or missed, from the summary's figures.
    void reportGoals(const SummaryReporter& summary) const;

private:
    struct Setup;
    std::optional<QTemporaryDir> m_root; // removed after the setups have unmounted
    std::vector<std::unique_ptr<Setup>> m_setups;
};
