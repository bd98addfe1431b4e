#pragma once

#include "admin/admincommand.h"

#include <memory>
#include <vector>

// The commands of brindlee-admin, each made by its own file.
std::unique_ptr<AdminCommand> makeDumpCommand();
std::unique_ptr<AdminCommand> makeCheckCommand();
std::unique_ptr<AdminCommand> makeSheetCommand();
std::unique_ptr<AdminCommand> makeDaySheetCommand();
std::unique_ptr<AdminCommand> makeReportCommand();
std::unique_ptr<AdminCommand> makeMailCommand();
std::unique_ptr<AdminCommand> makeWebPasswordCommand();
std::unique_ptr<AdminCommand> makeDemoCommand();
std::unique_ptr<AdminCommand> makeBackupCommand();
std::unique_ptr<AdminCommand> makeRestoreCommand();
std::unique_ptr<AdminCommand> makePurgeCommand();

using AdminCommands = std::vector<std::unique_ptr<AdminCommand>>;

// brindlee-admin answers the commands that need no more than QtCore itself:
// a script that checks or lists the files loads no GUI, printing, mail or
// credential-store library. The help, the commands that lay out pages or
// send mail (daysheet, report, mail) and any other word go to
// brindlee-admin-full, which has every command: brindlee-admin becomes it
// (exec), with the same arguments.

// The commands that need no more than QtCore, in the order the help lists them.
AdminCommands makeCoreAdminCommands();
// The command of that name; none for an unknown name.
AdminCommand* findAdminCommand(const AdminCommands& commands, QStringView name);
// Runs the command named by arguments[1] on the words after it; prints the
// help for none, "help" or "--help", and refuses an unknown name.
int runAdminProgram(const AdminCommands& commands, const QStringList& arguments);
// Becomes brindlee-admin-full with the same arguments; returns only when it
// cannot be started (exit code 1, the reason printed).
int becomeFullAdmin(char* argv[]);
