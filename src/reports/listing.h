#pragma once

#include "reports/memberselection.h"

class FileSet;

// The membership listing: two lines per member in name order (code, name,
// phone, card, reservations made; then the e-mail address), under a column
// heading, for every member or one member class.

inline const QString kListingHeading =
    QStringLiteral("   CODE  MEMBER NAME                PHONE         CREDIT CARD  TTIMES ");
inline constexpr int kListingPageEnd = 58;

// The listing as the request's destination shows it: the printer gets a bold
// title line with the club and today's date above the heading, the listing
// window only the heading. A member record that cannot be read ends the
// report there, with the error.
BuiltReport buildMemberListing(FileSet& files, const MemberReportRequest& request);

// The two lines of one member.
QStringList listingLinesOf(const MemberRecord& member);
