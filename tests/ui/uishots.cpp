// Renders the note and the About window to PNG files, for a person to look at.
// Run under a real X server (xvfb-run) with the folder to write into.
//
// With --listing PROGRAM_FOLDER COURSE MM-DD-YY it shows instead the listing
// window holding that day sheet's lines, until the window is closed.
#include "data/conventions.h"
#include "data/fileset.h"
#include "reports/listingwindow.h"
#include "reports/reportrun.h"
#include "teesheet/daysheet.h"
#include "ui/aboutwindow.h"
#include "ui/application.h"
#include "ui/help.h"
#include "ui/notewindow.h"

#include <QApplication>
#include <QDir>
#include <QTextBrowser>
#include <QTimer>

namespace {

int showListing(const QString& folder, int course, const QString& date)
{
    applyApplicationSettings();
    FileSet files;
    if (files.openFileSet(folder))
        return 1;
    const DaySheet daySheet = buildDaySheet(files, course, dateTextToDayNumber(date),
                                            {EntryMode::Operator, files.settings().guestNumber});
    ReportRun(nullptr, ReportDestination::Display).run(daySheet.report);
    QObject::connect(ListingWindow::current(), &ListingWindow::closed, qApp, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    return QApplication::exec();
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc > 4 && QLatin1String(argv[1]) == QLatin1String("--listing"))
        return showListing(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]).toInt(),
                           QString::fromLocal8Bit(argv[4]));
    QApplication::setApplicationVersion(QStringLiteral("1.0.0"));
    QApplication::setFont(QFont(QStringLiteral("Liberation Sans"), 8));
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath());
    if (argc > 2)
        Help::setFilePath(QString::fromLocal8Bit(argv[2]));

    NoteWindow& note = NoteWindow::instance();
    note.showTextAt(QStringLiteral("No available times for twosomes. Team up with existing twosome"),
                    {100, 100});
    AboutWindow::showAbout();
    showHelpTopic(140);

    QTimer::singleShot(500, &app, [&] {
        note.grab().save(out.filePath(QStringLiteral("note.png")));
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QLatin1String("idn") && w->isVisible())
                w->grab().save(out.filePath(QStringLiteral("about.png")));
        }
        if (QTextBrowser* help = Help::window())
            help->grab().save(out.filePath(QStringLiteral("help.png")));
        QApplication::quit();
    });
    return QApplication::exec();
}
