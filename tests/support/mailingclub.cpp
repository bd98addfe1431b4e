/*
 * Builds the club for the mailing tests. A settings record's guest number matches the first
 * member's code, and members are appended in a fixed order. Their addresses vary: upper case, one
 * behind a blank, and some empty.
 */
#include "support/mailingclub.h"

#include "support/testfiles.h"

MemberRecord MailingClub::member(qint16 code, const QString& lastName, qint16 memberClass,
                                 const QString& email)
{
    // Every member gets the first name PAT and the fields TestClub::member fills in. The email
    // address is set afterwards, so an empty QString leaves the member without an address.
    MemberRecord record = TestClub::member(code, lastName, QStringLiteral("PAT"), memberClass);
    record.email = email;
    return record;
}

SettingsRecord MailingClub::settings(const QString& smtpServer)
{
    SettingsRecord settings;
    settings.clubName = QStringLiteral("Brindlee Golf Club");
    settings.senderAddress = QStringLiteral("pro@club.org");
    settings.smtpServer = smtpServer;
    // The guest number uses the same FileSet::kGuestCode as the GUESTS member that write() appends
    // first. This ties the settings to that record.
    settings.guestNumber = FileSet::kGuestCode;
    return settings;
}

void MailingClub::write(TestClub& club, const QString& smtpServer)
{
    // Settings go in before any member. The appendMember calls below set the file order: the guest
    // entry, then SMITH, COX, DAVIS, JONES, BROWN and GREEN.
    club.writeSettings(settings(smtpServer));
    club.appendMember(member(FileSet::kGuestCode, QStringLiteral("GUESTS"), 5, QString()));
    club.appendMember(member(kSmith, QStringLiteral("SMITH"), 1, QStringLiteral("SMITH@CLUB.ORG")));
    club.appendMember(member(kCox, QStringLiteral("COX"), 1, QStringLiteral(" cox@club.org")));
    club.appendMember(member(kDavis, QStringLiteral("DAVIS"), 1, QString()));
    club.appendMember(member(kJones, QStringLiteral("JONES"), 0, QStringLiteral("jones@club.org")));
    club.appendMember(member(kBrown, QStringLiteral("BROWN"), 1, QStringLiteral("brown@club.org")));
    club.appendMember(member(kGreen, QStringLiteral("GREEN"), 3, QStringLiteral("green@club.org")));
}
