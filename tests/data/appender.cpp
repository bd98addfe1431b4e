// Helper process for the shared-folder tests: appends COUNT booking records
// to FILE, each marked with WRITER in memberCode and its sequence in teeTime.
#include "data/recordfile.h"
#include "data/records.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: appender FILE WRITER COUNT\n");
        return 2;
    }
    RecordFile file;
    if (file.open(args.at(1), TeeTimeRecord::kLength))
        return 1;
    const auto writer = static_cast<qint16>(args.at(2).toInt());
    const int count = args.at(3).toInt();
    for (int i = 0; i < count; ++i) {
        TeeTimeRecord record;
        record.memberCode = writer;
        record.teeTime = static_cast<qint16>(i);
        record.players = 4;
        qint64 number = 0;
        if (file.append(RecordCodec::encode(record), number))
            return 1;
    }
    return 0;
}
