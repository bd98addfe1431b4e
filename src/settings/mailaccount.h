#pragma once

#include <QString>
#include <optional>

// The user's default mail account, offered on the program defaults screen when
// the club's own sender address or server is not set yet. It comes from the
// user's msmtp configuration, which is where a Linux desktop user keeps the
// sending account that command-line and scripted mail use.
struct MailAccount
{
    QString senderAddress; // msmtp "from"
    QString smtpServer;    // msmtp "host"
};

// The account named "default" of an msmtp configuration text, with what it
// takes from the "defaults" section and from the accounts it names after a
// colon. None when the text defines no default account.
std::optional<MailAccount> msmtpDefaultAccount(const QString& configText);

// The user's msmtp configuration file: ~/.msmtprc, or when that does not exist
// the msmtp file of the user's configuration folder. Empty when neither exists.
QString userMsmtpConfigPath();

// The default account of the user's msmtp configuration; none when there is no
// configuration, it cannot be read, or it has no default account.
std::optional<MailAccount> userMailAccount();
