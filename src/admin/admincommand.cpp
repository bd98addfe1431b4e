/*
 * Builds one brindlee-admin subcommand: the command declares its options, choices and positional
 * arguments, and execute then parses and checks a command line against them before handing over to
 * run. execute works in a fixed order: help, parsing, counts and required options, exclusive
 * choices, positional count, the shared values (club folder, course, date, PDF), the command's own
 * values, opening the club files, and the PDF target. Each step stops at the first failure with an
 * exit code: 2 for wrong use, 1 for data or file trouble. The parsed values and the opened FileSet
 * are kept in members for run and the option readers.
 */
#include "admin/admincommand.h"

#include "admin/outputfile.h"
#include "data/conventions.h"
#include "data/showntext.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// Option names shared by every command; the take* methods declare them and checkSharedValues reads
// them by the same names.
const QString kDir = QStringLiteral("dir");
const QString kCourse = QStringLiteral("course");
const QString kDate = QStringLiteral("date");
const QString kPdf = QStringLiteral("pdf");
const QString kHelp = QStringLiteral("help");

// The day number of a date given as MM-DD-YY, strictly: the day-number
// arithmetic would quietly turn 13-45-08 into a date of the next year.
std::optional<qint32> parseDate(const QString& text, QTextStream& err)
{
    // Only the shape is checked here; the year is not captured because only month and day can
    // overflow into another date.
    static const QRegularExpression datePattern(QStringLiteral("^(\\d\\d)-(\\d\\d)-\\d\\d$"));
    const QRegularExpressionMatch date = datePattern.match(text);
    // The day number is taken only on a match, so non-matching text never reaches
    // dateTextToDayNumber.
    const qint32 day = date.hasMatch() ? dateTextToDayNumber(text) : 0;
    // The round trip catches overflow: 13-45-08 has the right shape, but its day number falls in
    // another month, so monthOf no longer gives 13 and the date is refused.
    if (!date.hasMatch() || monthOf(day) != date.captured(1).toInt() ||
        dayOf(day) != date.captured(2).toInt() || !dayNumberToDate(day).isValid()) {
        err << "brindlee-admin: '" << escapedText(text) << "' is not a date of the form MM-DD-YY\n";
        return std::nullopt;
    }
    return day;
}

} // namespace

AdminCommand::AdminCommand(QString name, QString summary)
    : m_name(std::move(name)), m_summary(std::move(summary))
{
}

// Every kind of option goes through here, so m_options keeps declaration order, and usage and help
// list options in that order.
void AdminCommand::declare(const QString& name, const QString& valueName, const QString& description,
                           Need need, Times times)
{
    m_options.push_back({QCommandLineOption(name, description, valueName), need, times});
}

// Also records how the club is to be used: any access makes checkSharedValues fix the folder, and
// only ClubAccess::Open makes execute open the data files.
void AdminCommand::takeClubFolder(ClubAccess access)
{
    m_clubAccess = access;
    declare(
        kDir, QStringLiteral("PROGRAM_FOLDER"),
        QStringLiteral("the folder Brindlee runs in, which holds Ttset.txt (default: the current folder)"),
        Need::Optional);
}

// The flags set here tell checkSharedValues which shared values to parse and check.
void AdminCommand::takeCourse()
{
    m_takesCourse = true;
    declare(kCourse, QStringLiteral("1|2"), QStringLiteral("the course"), Need::Required);
}

void AdminCommand::takeDate()
{
    m_takesDate = true;
    declare(kDate, QStringLiteral("MM-DD-YY"), QStringLiteral("the day"), Need::Required);
}

// The Need passed here is kept, so execute checks the PDF target only for a command that takes one
// and was given a path.
void AdminCommand::takePdf(Need need)
{
    m_takesPdf = need;
    declare(kPdf, QStringLiteral("FILE"),
            QStringLiteral("the PDF file to write; never a file of the club's folders, and never an existing "
                           "file that is not a PDF"),
            need);
}

void AdminCommand::takeOption(const QString& name, const QString& valueName, const QString& description,
                              Need need, Times times)
{
    declare(name, valueName, description, need, times);
}

void AdminCommand::takeFlag(const QString& name, const QString& description)
{
    // An empty value name makes QCommandLineOption a flag that takes no value, and usageWord then
    // prints the name alone.
    declare(name, QString(), description, Need::Optional);
}

// The names should also be declared as options. A choice's own Need replaces theirs: execute skips
// its per-option required check for them, and checkChoices enforces the choice as a whole.
void AdminCommand::takeOneOf(const QStringList& names, Need need)
{
    m_choices.push_back({names, need});
}

// Names and descriptions go into two parallel lists that help reads by the same index.
void AdminCommand::takePositional(const QString& name, const QString& description)
{
    m_positionals << name;
    m_positionalHelp << description;
}

// For example, "date" with value name MM-DD-YY gives "--date MM-DD-YY", and a flag "all" gives
// just "--all".
QString AdminCommand::usageWord(const Declared& declared) const
{
    const QString valueName = declared.option.valueName();
    return u"--" + declared.option.names().constFirst() +
           (valueName.isEmpty() ? QString() : u' ' + valueName);
}

// Returns the first choice that lists the name, or null when the option stands alone.
const AdminCommand::Choice* AdminCommand::choiceOf(const QString& name) const
{
    for (const Choice& choice : m_choices) {
        if (choice.names.contains(name))
            return &choice;
    }
    return nullptr;
}

// Builds the name, then the positionals, then the required options, then the optional ones. With
// takeCourse, takeDate and a flag "all" this gives "name --course 1|2 --date MM-DD-YY [--all]".
QString AdminCommand::usage() const
{
    QStringList words{m_name};
    words << m_positionals;
    for (const Need need : {Need::Required, Need::Optional}) {
        for (const Declared& declared : m_options) {
            const QString name = declared.option.names().constFirst();
            if (const Choice* choice = choiceOf(name)) {
                // The choice stands where its first option was taken.
                if (choice->need != need || choice->names.constFirst() != name)
                    continue;
                // Alternatives are collected in the choice's own order, and only names that were
                // declared as options appear.
                QStringList alternatives;
                for (const QString& alternative : choice->names) {
                    for (const Declared& other : m_options) {
                        if (other.option.names().constFirst() == alternative)
                            alternatives << usageWord(other);
                    }
                }
                const QString joined = alternatives.join(u" | "_qs);
                // Parentheses mark a required choice and brackets an optional one, e.g. "(--a
                // VALUE | --b)".
                words << (need == Need::Required ? u'(' + joined + u')' : u'[' + joined + u']');
                continue;
            }
            if (declared.need != need)
                continue;
            const QString word = usageWord(declared);
            if (need == Need::Required)
                words << word;
            else
                words << u'[' + word + u']' + (declared.times == Times::Repeatable ? u"..."_qs : QString());
        }
    }
    return words.join(u' ');
}

// Lists the positionals, the options and --help, with the first column padded to the longest row.
// With rows "--course 1|2" (12 characters) and "--help", "--help" gets six spaces of padding.
QString AdminCommand::help() const
{
    QStringList rows;
    QStringList texts;
    for (qsizetype i = 0; i < m_positionals.size(); ++i) {
        rows << m_positionals.at(i);
        texts << m_positionalHelp.at(i);
    }
    for (const Declared& declared : m_options) {
        rows << usageWord(declared);
        texts << declared.option.description();
    }
    rows << QStringLiteral("--help");
    texts << QStringLiteral("show this text");
    qsizetype width = 0;
    for (const QString& row : rows)
        width = std::max(width, row.size());
    QString text = QStringLiteral("Usage: brindlee-admin ") + usage() + u'\n' + m_summary + u"\n\n";
    for (qsizetype i = 0; i < rows.size(); ++i)
        text += u"  " + rows.at(i).leftJustified(width) + u"  " + texts.at(i) + u'\n';
    return text;
}

// An empty reason prints only the usage line, as for a wrong count of positionals.
int AdminCommand::wrongUse(QTextStream& err, const QString& reason) const
{
    if (!reason.isEmpty())
        err << "brindlee-admin: " << reason << "\n";
    err << "Usage: brindlee-admin " << usage() << "\n";
    return 2;
}

QString AdminCommand::value(const QString& option) const
{
    return m_parser.value(option);
}

QStringList AdminCommand::values(const QString& option) const
{
    return m_parser.values(option);
}

bool AdminCommand::isSet(const QString& option) const
{
    return m_parser.isSet(option);
}

// The code is reset first, so an absent option leaves it empty and returns 0. One to five digits
// are required before numericValue16 is asked. Unlike memberClassOption, a refusal prints no usage
// line.
int AdminCommand::memberCodeOption(const QString& option, std::optional<qint16>& code, QTextStream& err) const
{
    code.reset();
    if (!m_parser.isSet(option))
        return 0;
    const QString text = m_parser.value(option);
    static const QRegularExpression codePattern(QStringLiteral("^\\d{1,5}$"));
    code = codePattern.match(text).hasMatch() ? numericValue16(text) : std::nullopt;
    if (!code) {
        err << "brindlee-admin: '" << escapedText(text) << "' is not a member code\n";
        return 2;
    }
    return 0;
}

// member is written only on success. A read error and an unknown code both return 1, since the
// command line itself was well formed.
int AdminCommand::memberOfCode(qint16 code, FileSet::FoundMember& member, QTextStream& err)
{
    const FileSet::MemberSearch found = m_files.findMemberByCode(code);
    if (found.error) {
        err << "brindlee-admin: the member file could not be read:"
            << FileError::errorNumberText(found.error.code) << " (" << escapedText(found.error.path) << ")\n";
        return 1;
    }
    if (!found) {
        err << "brindlee-admin: no member has the code " << code << "\n";
        return 1;
    }
    member = *found;
    return 0;
}

int AdminCommand::memberClassOption(const QString& option, std::optional<int>& memberClass,
                                    QTextStream& err) const
{
    memberClass.reset();
    if (!m_parser.isSet(option))
        return 0;
    const QString text = m_parser.value(option);
    static const QRegularExpression classPattern(QStringLiteral("^\\d$"));
    // Exactly one digit is accepted, and isMemberClass must also accept it, so "07" or " 3" are
    // refused.
    if (!classPattern.match(text).hasMatch() || !isMemberClass(text.toInt()))
        return wrongUse(err, QStringLiteral("the member class is 0 to %1, not '%2'")
                                 .arg(kMemberClasses - 1)
                                 .arg(escapedText(text)));
    memberClass = text.toInt();
    return 0;
}

// The default accepts everything. It runs after the shared values are set and before the club
// files are opened, so m_course, m_day and m_pdfPath are usable here but m_files is not.
int AdminCommand::checkOwnValues(QTextStream&)
{
    return 0;
}

int AdminCommand::execute(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    // Any argument equal to --help or -h, wherever it stands, prints the help and returns 0 before
    // any parsing or checks.
    if (arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h"))) {
        out << help();
        return 0;
    }
    QList<QCommandLineOption> options;
    for (const Declared& declared : m_options)
        options << declared.option;
    m_parser.addOptions(options);
    // QCommandLineParser treats the first element as the program name, so the command's name is
    // put there and every given argument is parsed.
    if (!m_parser.parse(QStringList{u"brindlee-admin "_qs + m_name} + arguments))
        return wrongUse(err, escapedText(m_parser.errorText()));
    for (const Declared& declared : m_options) {
        const QString name = declared.option.names().constFirst();
        // optionNames lists an option once for each time it was given, so two --date options are
        // caught here.
        if (declared.times == Times::Once && m_parser.optionNames().count(name) > 1)
            return wrongUse(err, QStringLiteral("--%1 is given more than once").arg(name));
        // Options belonging to a choice are skipped here, since checkChoices reports them as a
        // group.
        if (declared.need == Need::Required && !choiceOf(name) && !m_parser.isSet(name))
            return wrongUse(err, QStringLiteral("--%1 is missing").arg(name));
    }
    if (const int failed = checkChoices(err))
        return failed;
    if (m_parser.positionalArguments().size() != m_positionals.size())
        return wrongUse(err);

    if (const int failed = checkSharedValues(err))
        return failed;
    if (const int failed = checkOwnValues(err))
        return failed;
    if (m_clubAccess == ClubAccess::Open) {
        if (const int failed = openClub(err))
            return failed;
    }
    // An optional --pdf that was not given leaves m_pdfPath empty, and then nothing is checked.
    if (m_takesPdf && !m_pdfPath.isEmpty()) {
        if (const int failed = checkPdfTarget(err))
            return failed;
    }
    return run(out, err);
}

int AdminCommand::checkChoices(QTextStream& err) const
{
    for (const Choice& choice : m_choices) {
        QStringList given;
        QStringList all;
        for (const QString& name : choice.names) {
            all << u"--" + name;
            if (m_parser.isSet(name))
                given << u"--" + name;
        }
        if (given.size() > 1)
            return wrongUse(err, given.join(u" and "_qs) + u" exclude one another"_qs);
        if (given.isEmpty() && choice.need == Need::Required)
            return wrongUse(err, u"one of "_qs + all.mid(0, all.size() - 1).join(u", "_qs) + u" or "_qs +
                                     all.constLast() + u" is needed"_qs);
    }
    return 0;
}

int AdminCommand::checkSharedValues(QTextStream& err)
{
    // Without --dir the folder is the current working folder.
    if (m_clubAccess)
        m_clubFolder = m_parser.isSet(kDir) ? m_parser.value(kDir) : QDir::currentPath();
    if (m_takesCourse) {
        const QString course = m_parser.value(kCourse);
        // The text is compared exactly, so "01" and " 1" are refused.
        if (course != u"1" && course != u"2")
            return wrongUse(err, QStringLiteral("the course is 1 or 2, not '%1'").arg(escapedText(course)));
        m_course = course.toInt();
    }
    if (m_takesDate) {
        const std::optional<qint32> day = parseDate(m_parser.value(kDate), err);
        if (!day)
            return 2;
        m_day = *day;
    }
    if (m_takesPdf) {
        m_pdfPath = m_parser.value(kPdf);
        // "-" reads as standard output to a script, but a PDF is written whole
        // into a named file or not at all.
        if (m_pdfPath == u"-")
            return wrongUse(err, QStringLiteral("--pdf takes a file name; a PDF is not written to standard "
                                                "output"));
    }
    return 0;
}

// A folder that is missing or lacks the settings file gives 2, as a wrong argument. Failing to
// open the data files gives 1.
int AdminCommand::openClub(QTextStream& err)
{
    const QString dir = m_clubFolder;
    if (!QFileInfo(dir).isDir()) {
        err << "brindlee-admin: " << escapedText(dir) << " is not a folder\n";
        return 2;
    }
    if (!QFileInfo::exists(QDir(dir).filePath(FileSet::kSettingsFile))) {
        err << "brindlee-admin: " << escapedText(dir) << " holds no " << FileSet::kSettingsFile
            << "; it is not a Brindlee program folder\n";
        return 2;
    }
    const auto cannotOpen = [&err](const FileError& error) {
        err << "brindlee-admin: cannot open the data files: " << trimBlanks(error.message()) << " ("
            << escapedText(error.path) << ")\n";
        return 1;
    };
    // Nothing is created: a folder without its data files is not a club.
    FileSet probe;
    if (const FileError error = probe.openFileSet(dir, FileSet::Access::ReadOnly))
        return cannotOpen(error);
    // What a command writes back (the re-timing of a random-order day) is
    // written where the files may be written; elsewhere they are only read.
    bool writable = QFileInfo(QDir(dir).filePath(FileSet::kSettingsFile)).isWritable();
    // Read-write access needs every one of the four files to be writable; if any is not, the whole
    // set is opened read-only.
    for (const QString& name : {FileSet::kMembersFile, FileSet::teeFileName(1), FileSet::teeFileName(2)})
        writable = writable && QFileInfo(probe.dataFilePath(name)).isWritable();
    // The probe is closed before m_files opens the same files.
    probe.closeAll();
    if (const FileError error =
            m_files.openFileSet(dir, writable ? FileSet::Access::ReadWrite : FileSet::Access::ReadOnly))
        return cannotOpen(error);
    m_clubOpened = true;
    return 0;
}

// The program folder is guarded and, once the files are open, also the data folder, which FileSet
// reports as the path of an empty file name. With ClubAccess set but the files not opened, only
// the program folder is guarded.
int AdminCommand::checkPdfTarget(QTextStream& err)
{
    QStringList clubFolders;
    if (m_clubAccess) {
        clubFolders << m_clubFolder;
        if (m_clubOpened)
            clubFolders << m_files.dataFilePath(QString());
    }
    // An empty resolved path means the target's folder cannot be found, and that is reported
    // before any other reason for refusal.
    if (OutputFile::resolvedPath(m_pdfPath).isEmpty()) {
        err << "brindlee-admin: cannot write " << escapedText(m_pdfPath) << ": no such folder\n";
        return 1;
    }
    if (const std::optional<QString> refusal =
            OutputFile(m_pdfPath, OutputFile::pdf()).refusal(clubFolders)) {
        err << "brindlee-admin: will not write " << escapedText(m_pdfPath) << ": " << escapedText(*refusal)
            << "\n";
        return 1;
    }
    return 0;
}
