#pragma once

#include "sharecalls.h"

#include <QString>
#include <array>
#include <cstdint>
#include <sys/types.h>

// One mount of the file-server stand-in (brindlee-sharefs), run as a child
// process: a folder seen through it as a workstation sees the club's server.
class ShareMount
{
public:
    using Counts = std::array<std::uint64_t, ShareCalls::kKinds>;

    ShareMount() = default;
    ShareMount(const ShareMount&) = delete;
    ShareMount& operator=(const ShareMount&) = delete;
    ~ShareMount(); // unmounts

    // Mounts `folder` at `mountPoint` (an empty folder), every call waiting
    // `delayUs` microseconds; `countsFile` receives the call counts. Returns
    // why it could not (empty when mounted).
    QString mount(const QString& folder, const QString& mountPoint, int delayUs, const QString& countsFile);
    void unmount();
    QString path() const { return m_mountPoint; }

    // The calls answered so far, by kind.
    Counts counts() const;
    // Waits until the stand-in has answered every call sent so far (a close
    // sends its last call without waiting for the answer).
    void settle() const;

private:
    pid_t m_pid = -1;
    QString m_mountPoint;
    const ShareCalls::Counter* m_counts = nullptr;
    int m_delayUs = 0;
};

// Whether the stand-in can be mounted here at all: empty when it can, else why not.
QString shareStandInMissing();
