#pragma once

#include "reports/memberselection.h"

#include <QStringList>
#include <array>

class FileSet;

// Mailing labels: name, street, city and postal code of each member with a
// street, two labels side by side on sheets or one after another on
// continuous stock.

struct LabelSize
{
    QString caption;
    // Two labels to a row on sheets of `rowsPerPage` rows; otherwise one
    // label after another on continuous stock.
    bool sideBySide = false;
    int rowsPerPage = 0;
    // After each row (sheets, printer only) or each label (continuous stock).
    QStringList linesAfter;
    // Where the first line of a printed page stands.
    int firstPosition = 0;
};

inline constexpr int kLabelSizes = 6;
// The sizes in the order the options screen offers them.
const std::array<LabelSize, kLabelSizes>& labelSizes();

inline constexpr int kLabelWidth = 32;
inline constexpr int kLabelLines = 4;
// A printed page of labels ends once a line reaches this position.
inline constexpr int kLabelPageEnd = 64;

// The four lines of a member's label: the name, then street, city and postal
// code as stored.
std::array<QString, kLabelLines> labelLinesOf(const MemberRecord& member);

// The labels of the request. "Single" gives one label of the chosen member on
// continuous stock (with the size's blank lines only for continuous sizes);
// "Total" and "By Class" give a label to every selected member with a street.
// Printed continuous stock runs on from page to page as one strip: a page is
// begun only for a label that falls on it. A member record that cannot be
// read ends the labels there, with the error.
BuiltReport buildMemberLabels(FileSet& files, const MemberReportRequest& request);
