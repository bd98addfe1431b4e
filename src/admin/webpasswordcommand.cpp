/*
 * Adds the admin command that gives a member a password for booking from home. checkOwnValues
 * turns the CODE positional into a positive 16-bit member number and stores it in m_code, which
 * run then uses. run reads the password as one piped line or, at a terminal, twice with echo off,
 * and compares the two entries. The password goes to WebPasswords::givePassword with the command's
 * files(). A refusal or a file error is written to err with exit status 1; success is written to
 * out with status 0. The byte buffers that held the password are overwritten with zeros once they
 * are no longer needed.
 */
#include "admin/admincommands.h"
#include "data/conventions.h"
#include "data/showntext.h"
#include "web/webpasswords.h"

#include <cstdio>
#include <cstring>
#include <termios.h>
#include <unistd.h>

namespace {

// One line of standard input; the line end is not part of the password.
QByteArray readLine()
{
    // fgets stops after 255 bytes, so a longer line arrives in several chunks that are joined here
    // until one ends in a newline or input ends.
    QByteArray line;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, stdin)) {
        line += buffer;
        if (line.endsWith('\n'))
            break;
    }
    // Clears the stack buffer so the last chunk of the password does not stay in it.
    std::memset(buffer, 0, sizeof buffer);
    // Strips both kinds of line end, so a line piped from a CRLF file gives the same password; a
    // line of nothing but Enter gives an empty password.
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return line;
}

// A line typed at the terminal with its echo off, the echo restored after.
QByteArray readLineUnseen(QTextStream& err)
{
    termios before{};
    // tcgetattr fails when standard input is not a terminal, and then the echo setting is left
    // alone.
    const bool quiet = ::tcgetattr(STDIN_FILENO, &before) == 0;
    // TCSAFLUSH drops input typed before the switch, so nothing typed ahead ends up in the
    // password.
    if (quiet) {
        termios unseen = before;
        unseen.c_lflag &= ~tcflag_t(ECHO);
        // ECHONL still echoes the Enter key, so the next prompt starts on a new line while the
        // typed characters stay hidden.
        unseen.c_lflag |= ECHONL;
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &unseen);
    }
    const QByteArray line = readLine();
    if (quiet)
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &before);
    else
        err << "\n";
    return line;
}

class WebPasswordCommand : public AdminCommand
{
public:
    WebPasswordCommand()
        : AdminCommand(
              QStringLiteral("web-password"),
              QStringLiteral("give a member the password to book from home with brindlee-web, or a new "
                             "one; the password is read from standard input (one line), or asked for twice "
                             "without showing it when standard input is a terminal, and stored only as an "
                             "Argon2id hash"))
    {
        takePositional(QStringLiteral("CODE"), QStringLiteral("the member's number"));
        takeClubFolder();
    }

protected:
    int checkOwnValues(QTextStream& err) override
    {
        const std::optional<qint16> code = numericValue16(positionals().constFirst());
        // The round trip rejects anything but a plain positive number: "12" and " 12 " pass, while
        // "12x" reads as 12 but differs from its text, and "012", "+12", "0" and "-3" all fail.
        if (!code || *code <= 0 || QString::number(*code) != positionals().constFirst().trimmed())
            return wrongUse(err, QStringLiteral("CODE is a member's number"));
        m_code = *code;
        return 0;
    }

    int run(QTextStream& out, QTextStream& err) override
    {
        // A person at a terminal is asked, and what is typed is not shown;
        // a script pipes the line in.
        const bool typed = ::isatty(STDIN_FILENO) == 1;
        QByteArray line;
        if (typed) {
            QByteArray again;
            err << "New web password for member " << m_code << ": " << Qt::flush;
            line = readLineUnseen(err);
            err << "The same password again: " << Qt::flush;
            again = readLineUnseen(err);
            // Compares first, so both copies can be cleared whatever the outcome.
            const bool same = line == again;
            again.fill('\0');
            if (!same) {
                line.fill('\0');
                err << "brindlee-admin: the two passwords differ; nothing was changed\n";
                return 1;
            }
        } else {
            line = readLine();
        }
        const QString password = QString::fromUtf8(line);
        const WebPasswords::GivenPassword given = WebPasswords::givePassword(files(), m_code, password);
        // Cleared only after givePassword has used the decoded text.
        line.fill('\0');
        // A refusal is reported and returns before any file error is looked at.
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

// The factory through which the command is handed out as a plain AdminCommand.
std::unique_ptr<AdminCommand> makeWebPasswordCommand()
{
    return std::make_unique<WebPasswordCommand>();
}
