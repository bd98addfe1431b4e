/*
 * Builds the membership listing as a Report: a heading chosen by destination, then two lines for
 * each member that forEachSelectedMember visits. A read failure stops the visit, and the error
 * travels in the BuiltReport beside the lines already added.
 */
#include "reports/listing.h"

#include "data/clock.h"
#include "data/conventions.h"
#include "data/fileset.h"

QStringList listingLinesOf(const MemberRecord& member)
{
    // Each text field is padded or cut by printableField to its column width (last name 15, first
    // name 12, phone 12, card 20), so the columns line up whatever the stored length. The e-mail
    // goes on its own line, indented nine blanks.
    return {QStringLiteral("   ") + formatCount(member.memberCode, 4) + QStringLiteral("  ") +
                printableField(member.lastName, 15) + printableField(member.firstName, 12) +
                printableField(member.phone1, 12) + u' ' + printableField(member.cardNumber, 20) + u' ' +
                formatCount(member.reservationsMade, 4),
            QString(9, u' ') + printableField(member.email, 40)};
}

BuiltReport buildMemberListing(FileSet& files, const MemberReportRequest& request)
{
    const QString name = selectionName(request);
    BuiltReport built{Report(kMembershipCaption + name, kListingPageEnd), {}};
    Report& report = built.report;
    if (request.destination == ReportDestination::Printer) {
        report.setBold(true);
        report.addLine(QStringLiteral("   MEMBERSHIP LISTING:  ") + name + u' ' +
                       trimBlanks(files.settings().clubName) + QStringLiteral("   ") +
                       Clock::currentDate().toString(u"MM-dd-yyyy"));
        report.setBold(true);
        report.addLine(kListingHeading);
        report.setBold(false);
    } else {
        report.addLine(kListingHeading);
    }
    built.error = forEachSelectedMember(files, request, [&report](const MemberRecord& member) {
        for (const QString& line : listingLinesOf(member))
            report.addLine(line);
    });
    return built;
}
