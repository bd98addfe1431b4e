#include "admin/admincommands.h"
#include "services/systemcredentialstore.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <memory>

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

} // namespace

int main(int argc, char* argv[])
{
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
