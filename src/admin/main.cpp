#include "admin/admincommands.h"
#include "data/showntext.h"
#include "services/systemcredentialstore.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <memory>

namespace {

void printHelp(QTextStream& out)
{
    out << "brindlee-admin: the administrator's companion of Brindlee.\n\n"
        << "Usage: brindlee-admin COMMAND [OPTIONS]\n\n"
        << "Commands:\n";
    for (const auto& command : adminCommands())
        out << "  " << command->usage() << "\n      " << command->summary() << "\n";
    out << "  help\n      show this text\n\n"
        << "The program folder is the folder Brindlee runs in (it holds Ttset.txt);\n"
        << "the data files are found through its host directory setting.\n"
        << "'brindlee-admin COMMAND --help' describes the options of a command.\n";
}

} // namespace

int main(int argc, char* argv[])
{
    AdminCommand* command = argc > 1 ? findAdminCommand(QString::fromLocal8Bit(argv[1])) : nullptr;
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
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty() || args.first() == u"help" || args.first() == u"--help" || args.first() == u"-h") {
        printHelp(out);
        return args.isEmpty() ? 2 : 0;
    }
    const QString name = args.takeFirst();
    if (!command) {
        err << "brindlee-admin: unknown command '" << escapedText(name)
            << "'. Try 'brindlee-admin --help'.\n";
        return 2;
    }
    return command->execute(args, out, err);
}
