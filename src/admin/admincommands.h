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

// Every command, in the order the help lists them.
const std::vector<std::unique_ptr<AdminCommand>>& adminCommands();
// The command of that name; none for an unknown name.
AdminCommand* findAdminCommand(QStringView name);
