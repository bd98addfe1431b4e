/*
 * Reads a sender address and SMTP server from msmtp configuration text, or from the user's own
 * file. userMailAccount finds the file with userMsmtpConfigPath, reads it as UTF-8 and hands the
 * text to msmtpDefaultAccount. That function walks the text line by line, keeping one table for
 * the defaults section and one per account, and answers from the account named "default".
 */
#include "settings/mailaccount.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>

namespace {

using Settings = QHash<QString, QString>;

// An argument may be quoted to keep blanks at its ends; inside quotes a
// backslash takes the next character as it is.
QString unquoted(const QString& argument)
{
    // Text shorter than two characters, or not both starting and ending with a quote, is returned
    // as typed. The caller has already trimmed it, so blanks survive only inside quotes.
    if (argument.size() < 2 || !argument.startsWith(u'"') || !argument.endsWith(u'"'))
        return argument;
    QString plain;
    const QStringView inner = QStringView(argument).sliced(1, argument.size() - 2);
    for (qsizetype i = 0; i < inner.size(); ++i) {
        // A backslash before a quote yields the quote alone; a backslash as the last inner
        // character has nothing to take and is kept.
        if (inner[i] == u'\\' && i + 1 < inner.size())
            ++i;
        plain += inner[i];
    }
    return plain;
}

} // namespace

std::optional<MailAccount> msmtpDefaultAccount(const QString& configText)
{
    Settings defaults;
    QHash<QString, Settings> accounts;
    // Each settings line lands in whatever `current` points at: the defaults at first and after
    // "defaults", and the newest account after "account".
    Settings* current = &defaults;
    QString currentName;
    const QStringList lines = configText.split(u'\n');
    for (const QString& rawLine : lines) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        // The command ends at the first blank or tab; a line with neither has an empty argument.
        const qsizetype gap = line.indexOf(QRegularExpression(QStringLiteral("\\s")));
        const QString command = gap < 0 ? line : line.left(gap);
        const QString argument = gap < 0 ? QString() : line.mid(gap).trimmed();
        if (command == u"defaults") {
            current = &defaults;
            continue;
        }
        if (command == u"account") {
            // "account name : parent, parent" starts from the defaults and
            // takes everything the named accounts set.
            const qsizetype colon = argument.indexOf(u':');
            currentName = (colon < 0 ? argument : argument.left(colon)).trimmed();
            // The account copies the defaults as they stand now, so defaults set further down
            // never reach it. Parents are looked up among accounts already read, an unknown one
            // adds nothing, and a later parent overwrites an earlier one's keys.
            Settings account = defaults;
            if (colon >= 0) {
                const QStringList parents = argument.mid(colon + 1).split(u',', Qt::SkipEmptyParts);
                for (const QString& parent : parents) {
                    const Settings inherited = accounts.value(parent.trimmed());
                    for (auto it = inherited.cbegin(); it != inherited.cend(); ++it)
                        account.insert(it.key(), it.value());
                }
            }
            accounts.insert(currentName, account);
            // Taken after the insert, so the pointer refers to the stored copy; an account named
            // twice starts over.
            current = &accounts[currentName];
            continue;
        }
        current->insert(command, unquoted(argument));
    }
    const auto found = accounts.constFind(QStringLiteral("default"));
    if (found == accounts.cend())
        return std::nullopt;
    return MailAccount{found->value(QStringLiteral("from")), found->value(QStringLiteral("host"))};
}

QString userMsmtpConfigPath()
{
    const QString home = QDir::home().filePath(QStringLiteral(".msmtprc"));
    if (QFile::exists(home))
        return home;
    const QString configFolder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString inConfig = QDir(configFolder).filePath(QStringLiteral("msmtp/config"));
    // writableLocation can be empty, and "msmtp/config" would then be looked for relative to the
    // working folder.
    if (!configFolder.isEmpty() && QFile::exists(inConfig))
        return inConfig;
    return {};
}

std::optional<MailAccount> userMailAccount()
{
    const QString path = userMsmtpConfigPath();
    if (path.isEmpty())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    return msmtpDefaultAccount(QString::fromUtf8(file.readAll()));
}
