#pragma once

#include "data/fileerror.h"
#include "data/records.h"
#include "reports/reportoutput.h"

#include <functional>
#include <optional>

class FileSet;

// Which members a membership report covers: all of them, one member class, or
// the one member chosen by name or code.
enum class MemberSelection { Total, ByClass, Single };

// The listing window's caption of both membership reports, before the
// selection's name.
inline const QString kMembershipCaption = QStringLiteral("Membership Listing ");

// What a membership report is asked for on the options screen (or by the
// admin command): one plain value, read from the screen once.
struct MemberReportRequest
{
    ReportDestination destination = ReportDestination::Display;
    MemberSelection selection = MemberSelection::Total;
    // "By Class": the member class 0 to 5.
    int memberClass = 0;
    // Labels: the index of the label size (labelSizes()).
    int labelSize = 0;
    // "Single": the member chosen. Without one a single label prints nothing.
    std::optional<MemberRecord> member;
};

// The name a report run goes by: "TOTAL", the class's list name ("LADIES"),
// or for "Single" the chosen member's name.
QString selectionName(const MemberReportRequest& request);

// Visits the members the selection covers, in name order, leaving out those
// without a last name. Members other workstations added are taken in first.
// A record that cannot be read ends the visit with its error; the members
// visited before it stay visited.
[[nodiscard]] FileError forEachSelectedMember(FileSet& files, const MemberReportRequest& request,
                                              const std::function<void(const MemberRecord&)>& visit);
