#include "data/fileset.h"
#include "mainscreen/mainscreen.h"
#include "services/systemcredentialstore.h"
#include "ui/application.h"
#include "ui/pictures.h"
#include "ui/toolkit.h"

#include <QApplication>
#include <QDir>
#include <QLockFile>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    applyApplicationSettings();
    // The desktop matches the windows to the menu entry by this name and shows
    // the entry's icon; the windows carry the same picture themselves.
    QGuiApplication::setDesktopFileName(QStringLiteral(BRINDLEE_APP_ID));
    QApplication::setWindowIcon(Pictures::programIcon());

    // One running copy per computer: a second one says so and leaves every file alone.
    QLockFile instanceLock(QDir::temp().filePath(QStringLiteral("brindlee.instance.lock")));
    instanceLock.setStaleLockTime(0);
    if (!instanceLock.tryLock(0)) {
        toolkit().warn(nullptr, QStringLiteral("Program Already Activated!"));
        return 0;
    }

    useDesktopCredentialStore();
    FileSet files;
    MainScreen mainScreen(files);
    // The program starts in its folder, which holds this workstation's settings.
    mainScreen.load(QDir::currentPath());
    mainScreen.show();
    return QApplication::exec();
}
