#include "admin/admincommands.h"
#include "services/systemcredentialstore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <cerrno>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Every command, in the order the help lists them.
AdminCommands makeAllAdminCommands()
{
    AdminCommands made = makeCoreAdminCommands();
    // The printing and mailing commands follow sheet in the help.
    auto at = made.begin();
    while (at != made.end() && (*at)->name() != u"sheet")
        ++at;
    if (at != made.end())
        ++at;
    at = made.insert(at, makeDaySheetCommand()) + 1;
    at = made.insert(at, makeReportCommand()) + 1;
    made.insert(at, makeMailCommand());
    return made;
}

// Under cron no session gives a runtime folder, and Qt warns on every run
// that it makes one of its own. The folder it would make is made here, for
// this user only; where that cannot be done safely, Qt's own way stands.
void provideRuntimeFolder()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    const QByteArray folder =
        QFile::encodeName(QDir::tempPath()) + "/runtime-brindlee-" + QByteArray::number(::getuid());
    if (::mkdir(folder.constData(), S_IRWXU) != 0 && errno != EEXIST)
        return;
    struct stat st;
    if (::lstat(folder.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
        (st.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return;
    qputenv("XDG_RUNTIME_DIR", folder);
}

} // namespace

int main(int argc, char* argv[])
{
    provideRuntimeFolder();
    const AdminCommands commands = makeAllAdminCommands();
    const AdminCommand* command =
        argc > 1 ? findAdminCommand(commands, QString::fromLocal8Bit(argv[1])) : nullptr;
    std::unique_ptr<QCoreApplication> app;
    if (command && command->needsFonts()) {
        // Fonts come with a GUI application; it never shows a window here, so
        // it runs without a display, as a script on a server would.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("brindlee-admin"));
    // The mail password is where the program defaults saved it: in the
    // desktop's store when one was reachable. The store is asked only when a
    // command needs the password.
    useDesktopCredentialStore();
    return runAdminProgram(commands, QCoreApplication::arguments());
}
