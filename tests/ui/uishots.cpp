// Renders the note and the About window to PNG files, for a person to look at.
// Run under a real X server (xvfb-run) with the folder to write into.
#include "ui/aboutwindow.h"
#include "ui/help.h"
#include "ui/notewindow.h"

#include <QApplication>
#include <QDir>
#include <QTextBrowser>
#include <QTimer>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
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
