#include "admin/admincommands.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <memory>

namespace {

void printHelp(QTextStream& out)
{
    out << "brindlee-admin: the administrator's companion of Brindlee.\n\n"
        << "Usage: brindlee-admin COMMAND [OPTIONS]\n\n"
        << "Commands:\n";
    for (const AdminCommand& c : adminCommands())
        out << "  " << c.usage << "\n      " << c.summary << "\n";
    out << "  help\n      show this text\n\n"
        << "The program folder is the folder Brindlee runs in (it holds Ttset.txt);\n"
        << "the data files are found through its host directory setting.\n";
}

bool needsFonts(const char* commandName)
{
    for (const AdminCommand& c : adminCommands()) {
        if (c.needsFonts && c.name == QLatin1String(commandName))
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char* argv[])
{
    std::unique_ptr<QCoreApplication> app;
    if (argc > 1 && needsFonts(argv[1])) {
        // Fonts come with a GUI application; it never shows a window here, so
        // it runs without a display, as a script on a server would.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("brindlee-admin"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty() || args.first() == u"help" || args.first() == u"--help" || args.first() == u"-h") {
        printHelp(out);
        return args.isEmpty() ? 2 : 0;
    }
    const QString name = args.takeFirst();
    for (const AdminCommand& c : adminCommands()) {
        if (c.name == name) {
            if (args.contains(QStringLiteral("--help"))) {
                out << "Usage: brindlee-admin " << c.usage << "\n" << c.summary << "\n";
                return 0;
            }
            return c.run(args, out, err);
        }
    }
    err << "brindlee-admin: unknown command '" << name << "'. Try 'brindlee-admin --help'.\n";
    return 2;
}
