#include "admin/admincommands.h"
#include "data/conventions.h"
#include "data/showntext.h"
#include "web/webpasswords.h"

#include <cstdio>
#include <cstring>

namespace {

class WebPasswordCommand : public AdminCommand
{
public:
    WebPasswordCommand()
        : AdminCommand(
              QStringLiteral("web-password"),
              QStringLiteral("give a member the password to book from home with brindlee-web, or a new "
                             "one; the password is read from standard input (one line) and stored only "
                             "as an Argon2id hash"))
    {
        takePositional(QStringLiteral("CODE"), QStringLiteral("the member's number"));
        takeClubFolder();
    }

protected:
    int checkOwnValues(QTextStream& err) override
    {
        const std::optional<qint16> code = numericValue16(positionals().constFirst());
        if (!code || *code <= 0 || QString::number(*code) != positionals().constFirst().trimmed())
            return wrongUse(err, QStringLiteral("CODE is a member's number"));
        m_code = *code;
        return 0;
    }

    int run(QTextStream& out, QTextStream& err) override
    {
        // One line, as a script pipes it or a person types it; the line end is
        // not part of the password.
        QByteArray line;
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, stdin)) {
            line += buffer;
            if (line.endsWith('\n'))
                break;
        }
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        const QString password = QString::fromUtf8(line);
        std::memset(buffer, 0, sizeof buffer);
        const WebPasswords::GivenPassword given = WebPasswords::givePassword(files(), m_code, password);
        line.fill('\0');
        if (!given.refusal.isEmpty()) {
            err << "brindlee-admin: member " << m_code << ": " << given.refusal << "\n";
            return 1;
        }
        if (given.error) {
            err << "brindlee-admin: " << trimBlanks(given.error.message()) << " ("
                << escapedText(given.error.path) << ")\n";
            return 1;
        }
        out << "member " << m_code << " can now book from home\n";
        return 0;
    }

private:
    qint16 m_code = 0;
};

} // namespace

std::unique_ptr<AdminCommand> makeWebPasswordCommand()
{
    return std::make_unique<WebPasswordCommand>();
}
