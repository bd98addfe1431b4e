#pragma once

#include "data/fileset.h"
#include "teesheet/sheet.h"

#include <QStringList>
#include <QTest>

// What a day's sheet shows of restrictions and events, in a form a test can
// compare in one go: every run of consecutive rows with the same mark and
// event, as "T 08:00-09:53 CLUB CUP 40/10" or "R 07:00-08:53".
inline QStringList markRuns(const TeeSheet& sheet)
{
    QStringList runs;
    QString current;
    QString first;
    QString last;
    const auto close = [&] {
        if (!current.isEmpty())
            runs << current.arg(first, last);
        current.clear();
    };
    for (const SheetRow& row : sheet.rows) {
        QString run;
        if (row.mark == u"T")
            run = QStringLiteral("T %1-%2 ") + row.name.trimmed() + u' ' + row.players + u'/' +
                  row.carts.trimmed();
        else if (row.mark == u"R")
            run = QStringLiteral("R %1-%2");
        if (run != current) {
            close();
            current = run;
            first = row.time;
        }
        last = row.time;
    }
    close();
    return runs;
}

// The marks of a course's sheet of `day` as the desk sees it for `member`
// (whose class decides the "R" rows). A build that fails fails the test.
inline QStringList sheetMarks(FileSet& files, int course, qint32 day, qint16 member,
                              EntryMode mode = EntryMode::Operator)
{
    const TeeSheet sheet = buildTeeSheet(files, course, day, SheetView{mode, member});
    if (sheet.error)
        QTest::qFail(qPrintable(QStringLiteral("sheet not built: ") + sheet.error.message()), __FILE__,
                     __LINE__);
    return markRuns(sheet);
}
