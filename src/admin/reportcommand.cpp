/*
 * Provides the report command, which builds the membership listing, mailing labels or monthly
 * statistics. The result goes out as text lines on standard output or, with --pdf, as a PDF
 * through writePdf. checkOwnValues reads the report word, refuses options that word does not take,
 * and parses class, member, label size and course into fields. run builds the report for the
 * display or for the printer, depending on whether a PDF path was given, so the two outputs can
 * differ. Build errors go through stoppedEarly, which always yields exit code 1.
 */
#include "admin/admincommands.h"
#include "data/fileset.h"
#include "data/showntext.h"
#include "reports/labels.h"
#include "reports/listing.h"
#include "reports/memberselection.h"
#include "reports/statistics.h"

namespace {

const QString kListing = QStringLiteral("listing");
const QString kLabels = QStringLiteral("labels");
const QString kStatistics = QStringLiteral("statistics");
const QString kClass = QStringLiteral("class");
const QString kSize = QStringLiteral("size");
const QString kMember = QStringLiteral("member");
const QString kCourse = QStringLiteral("course");

class ReportCommand : public AdminCommand
{
public:
    ReportCommand()
        : AdminCommand(
              QStringLiteral("report"),
              QStringLiteral(
                  "write a report to standard output exactly as the listing window shows it, one line "
                  "per line, or with --pdf print its pages into a PDF file as the printer gets them: "
                  "'report listing [--class 0-5]' the membership listing of every member or of one "
                  "class; 'report labels [--size 0-5] [--class 0-5 | --member CODE]' mailing labels "
                  "(size 0 unless given) of every member with a street, of one class, or the one "
                  "label of a member; 'report statistics --course 1|2|both' the monthly statistics. "
                  "Nothing is written into the club's folders"))
    {
        takePositional(QStringLiteral("listing|labels|statistics"), QStringLiteral("the report"));
        takeOption(kClass, QStringLiteral("0-5"),
                   QStringLiteral("listing, labels: the members of one class (0 men, 1 ladies, 2 juniors, "
                                  "3 seniors, 4 A class, 5 B class); default: every member"));
        takeOption(kMember, QStringLiteral("CODE"), QStringLiteral("labels: the one label of this member"));
        // --class and --member are alternatives, and neither is needed; without either, the report
        // covers every member.
        takeOneOf({kClass, kMember}, Need::Optional);
        takeOption(kSize, QStringLiteral("0-5"),
                   QStringLiteral("labels: the label size, as the options screen lists them (0 4\"x1\"x2 "
                                  "Page ... 5 3-4\"x1.5\" Cont.); default: 0"));
        takeOption(kCourse, QStringLiteral("1|2|both"),
                   QStringLiteral("statistics: course 1, course 2, or both courses' rounds added"));
        takePdf(Need::Optional);
        takeClubFolder();
        takeFonts();
    }

protected:
    int checkOwnValues(QTextStream& err) override
    {
        m_kind = positionals().constFirst();
        // What each report takes; anything else given is wrong use, not ignored.
        QStringList takes;
        if (m_kind == kListing)
            takes = {kClass};
        else if (m_kind == kLabels)
            takes = {kClass, kMember, kSize};
        else if (m_kind == kStatistics)
            takes = {kCourse};
        else
            return wrongUse(err, QStringLiteral("the report is listing, labels or statistics, not '%1'")
                                     .arg(escapedText(m_kind)));
        // For example, 'report statistics --class 2' fails here with "the statistics takes no
        // --class".
        for (const QString& option : {kClass, kMember, kSize, kCourse}) {
            if (isSet(option) && !takes.contains(option))
                return wrongUse(err, QStringLiteral("the %1 takes no --%2").arg(m_kind, option));
        }

        if (const int failed = memberClassOption(kClass, m_class, err))
            return failed;
        if (const int failed = memberCodeOption(kMember, m_member, err))
            return failed;
        const QString size = value(kSize);
        if (isSet(kSize)) {
            // The size must be one digit from 0 to kLabelSizes - 1. "10" and "-1" both fail on
            // their length, so toInt below only ever sees one accepted digit.
            if (size.size() != 1 || size.at(0) < u'0' || size.at(0) >= QChar(u'0' + kLabelSizes))
                return wrongUse(err, QStringLiteral("the label size is 0 to %1, not '%2'")
                                         .arg(kLabelSizes - 1)
                                         .arg(escapedText(size)));
            m_labelSize = size.toInt();
        }
        // Only statistics needs a course; the loop above has already refused --course for the
        // other reports. The three accepted values are tested before isSet, so an unset option
        // gives "--course is missing", while an empty or other given value is quoted back.
        if (m_kind == kStatistics) {
            const QString course = value(kCourse);
            if (course == u"1")
                m_selection = StatisticsSelection::Course1;
            else if (course == u"2")
                m_selection = StatisticsSelection::Course2;
            else if (course == u"both")
                m_selection = StatisticsSelection::TotalRounds;
            else if (!isSet(kCourse))
                return wrongUse(err, QStringLiteral("--course is missing"));
            else
                return wrongUse(
                    err, QStringLiteral("the course is 1, 2 or both, not '%1'").arg(escapedText(course)));
        }
        return 0;
    }

    int run(QTextStream& out, QTextStream& err) override
    {
        // The pages the printer gets, or the lines the listing window shows:
        // the two differ (a printed title, label gaps), so the report is
        // built for the one it goes to.
        const ReportDestination destination =
            pdfPath().isEmpty() ? ReportDestination::Display : ReportDestination::Printer;
        BuiltReport built;
        if (m_kind == kStatistics) {
            built = buildStatistics(files().settings(), m_selection);
        } else {
            MemberReportRequest request;
            request.destination = destination;
            // Without --class or --member, the request keeps its default selection.
            if (m_class) {
                request.selection = MemberSelection::ByClass;
                request.memberClass = *m_class;
            }
            request.labelSize = m_labelSize;
            // --member is handled after --class and sets Single. The code is looked up first, so
            // an unknown member stops the run with memberOfCode's exit code before anything is
            // built.
            if (m_member) {
                FileSet::FoundMember found;
                if (const int failed = memberOfCode(*m_member, found, err))
                    return failed;
                request.selection = MemberSelection::Single;
                request.member = found.record;
            }
            // Statistics was handled above, so any other kind here is labels.
            built = m_kind == kListing ? buildMemberListing(files(), request)
                                       : buildMemberLabels(files(), request);
        }

        if (destination == ReportDestination::Printer) {
            // A report cut short is not printed: the file is the whole report
            // or nothing.
            if (built.error)
                return stoppedEarly(built.error, err);
            // The report's trimmed caption becomes the PDF's document name.
            return writePdf(built.report, built.report.caption().trimmed(), out, err);
        }
        // Display output prints whatever lines were built, even when the build stopped early, and
        // then reports the error and exits 1.
        for (const QString& line : built.report.textLines())
            out << escapedText(line) << "\n";
        return built.error ? stoppedEarly(built.error, err) : 0;
    }

private:
    // Prints the error's number text, then either explains an overflow or gives the file path when
    // there is one; it always returns 1 for the caller to use as the exit code.
    static int stoppedEarly(const FileError& error, QTextStream& err)
    {
        err << "brindlee-admin: the report stopped early:" << FileError::errorNumberText(error.code);
        if (error.code == FileError::Overflow)
            err << " (a total is beyond the range it is kept in)";
        else if (!error.path.isEmpty())
            err << " (" << escapedText(error.path) << ")";
        err << "\n";
        return 1;
    }

    QString m_kind;
    std::optional<int> m_class;
    std::optional<qint16> m_member;
    // Label size 0 unless --size was given.
    int m_labelSize = 0;
    // Read only for statistics, where checkOwnValues always sets it; the default is used nowhere
    // else.
    StatisticsSelection m_selection = StatisticsSelection::Course1;
};

} // namespace

std::unique_ptr<AdminCommand> makeReportCommand()
{
    return std::make_unique<ReportCommand>();
}
