/*
 * Dispatches the admin program: a known command word runs here under a QCoreApplication, and
 * anything else, or no word at all, goes to becomeFullAdmin.
 */
#include "admin/admincommands.h"

#include <QCoreApplication>

int main(int argc, char* argv[])
{
    const AdminCommands commands = makeCoreAdminCommands();
    if (argc < 2 || !findAdminCommand(commands, QString::fromLocal8Bit(argv[1])))
        return becomeFullAdmin(argv);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("brindlee-admin"));
    return runAdminProgram(commands, QCoreApplication::arguments());
}
