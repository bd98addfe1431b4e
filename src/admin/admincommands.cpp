#include "admin/admincommands.h"

const std::vector<std::unique_ptr<AdminCommand>>& adminCommands()
{
    static const std::vector<std::unique_ptr<AdminCommand>> commands = [] {
        std::vector<std::unique_ptr<AdminCommand>> made;
        made.push_back(makeDumpCommand());
        made.push_back(makeCheckCommand());
        made.push_back(makeSheetCommand());
        made.push_back(makeDaySheetCommand());
        made.push_back(makeReportCommand());
        made.push_back(makeMailCommand());
        made.push_back(makeWebPasswordCommand());
        made.push_back(makeDemoCommand());
        made.push_back(makeBackupCommand());
        made.push_back(makeRestoreCommand());
        made.push_back(makePurgeCommand());
        return made;
    }();
    return commands;
}

AdminCommand* findAdminCommand(QStringView name)
{
    for (const auto& command : adminCommands()) {
        if (command->name() == name)
            return command.get();
    }
    return nullptr;
}
