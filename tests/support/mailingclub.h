#pragma once

#include "data/records.h"

#include <QString>

class TestClub;

// The club the mailing tests send for: the guest entry and six members, with
// and without addresses, in file order.
struct MailingClub
{
    static constexpr qint16 kSmith = 250; // ladies
    static constexpr qint16 kCox = 260;   // ladies, address behind a blank
    static constexpr qint16 kDavis = 270; // ladies, no address
    static constexpr qint16 kJones = 280; // men
    static constexpr qint16 kBrown = 290; // ladies
    static constexpr qint16 kGreen = 300; // seniors

    // A member called PAT of that last name, class and stored address.
    static MemberRecord member(qint16 code, const QString& lastName, qint16 memberClass,
                               const QString& email);
    // The club's name and mail account, sending through `smtpServer`.
    static SettingsRecord settings(const QString& smtpServer);
    // Writes the settings and the members into the club's files.
    static void write(TestClub& club, const QString& smtpServer);
};
