#pragma once

#include "data/fileset.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <memory>
#include <optional>
#include <vector>

class Report;

// One command of brindlee-admin. A command says in its constructor what it
// takes; the base parses the command line once, checks the options commands
// share (--dir, --course, --date, --pdf), opens the club folder and checks
// the output file before run() is called, and writes the usage and the help
// from the same declarations. Exit codes: 0 success, 1 problems found or the
// command failed, 2 wrong use.
class AdminCommand
{
public:
    virtual ~AdminCommand() = default;
    AdminCommand(const AdminCommand&) = delete;
    AdminCommand& operator=(const AdminCommand&) = delete;

    QString name() const { return m_name; }
    QString summary() const { return m_summary; }
    // The command and what it takes: "sheet --course 1|2 ... [--dir PROGRAM_FOLDER]".
    QString usage() const;
    // Its usage, summary and options, as `brindlee-admin COMMAND --help` shows them.
    QString help() const;
    // Printing commands lay text out in fonts, which only a GUI application has.
    bool needsFonts() const { return m_needsFonts; }

    // Runs the command on its arguments (the words after its name).
    int execute(const QStringList& arguments, QTextStream& out, QTextStream& err);

protected:
    AdminCommand(QString name, QString summary);

    enum class Need { Required, Optional };
    // How a command uses the club folder of --dir: opened as a file set, or
    // only named (a command that reads damaged files its own way).
    enum class ClubAccess { Open, FolderOnly };

    // What the command takes; called from its constructor, in the order the
    // usage shows them.
    void takeClubFolder(ClubAccess access = ClubAccess::Open);
    void takeCourse();
    void takeDate();
    // An output file; it never resolves into the club's folders, and it is
    // written whole or not at all (writePdf()).
    void takePdf(Need need = Need::Required);
    // An option with a value; a repeatable one may be given any number of
    // times (values()).
    enum class Times { Once, Repeatable };
    void takeOption(const QString& name, const QString& valueName, const QString& description,
                    Need need = Need::Optional, Times times = Times::Once);
    // An option without a value: given or not.
    void takeFlag(const QString& name, const QString& description);
    // Options taken before that exclude one another: at most one of them is
    // given, and exactly one when the group is required. The usage shows them
    // as one choice: "(--member CODE | --all)" or "[--class 0-5 | --member CODE]".
    void takeOneOf(const QStringList& names, Need need);
    void takePositional(const QString& name, const QString& description);
    void takeFonts() { m_needsFonts = true; }

    // The command's own checks of its values, after the shared ones passed and
    // before the club folder is opened: 0, or the exit code.
    virtual int checkOwnValues(QTextStream& err);
    virtual int run(QTextStream& out, QTextStream& err) = 0;

    // Refuses wrong use: the reason (if any), then the usage line; exit code 2.
    int wrongUse(QTextStream& err, const QString& reason = QString()) const;

    // The values; valid from checkOwnValues() on.
    QString value(const QString& option) const;
    QStringList values(const QString& option) const;
    bool isSet(const QString& option) const;
    QStringList positionals() const { return m_parser.positionalArguments(); }
    QString clubFolder() const { return m_clubFolder; }
    int course() const { return m_course; }
    qint32 day() const { return m_day; }
    QString pdfPath() const { return m_pdfPath; }
    // The club's files, open for a command that takes its folder with ClubAccess::Open.
    FileSet& files() { return m_files; }

    // The member code an option gives ("250"); none when the option is not
    // given. Another text is wrong use: the exit code 2, with the reason.
    int memberCodeOption(const QString& option, std::optional<qint16>& code, QTextStream& err) const;
    // The member with `code` in the open club: 0, or 1 with the reason when
    // no member has the code or the member file cannot be read.
    int memberOfCode(qint16 code, FileSet::FoundMember& member, QTextStream& err);
    // The member class 0 to 5 an option gives; as memberCodeOption().
    int memberClassOption(const QString& option, std::optional<int>& memberClass, QTextStream& err) const;

    // Prints the report into the --pdf file in the default fixed-pitch font
    // and says so ("FILE: 2 pages in FONT 12 pt"): 0, or 1 with the reason
    // when nothing was written. Only brindlee-admin-full, which has the
    // printing support, has it.
    int writePdf(const Report& report, const QString& documentName, QTextStream& out, QTextStream& err);

private:
    struct Declared
    {
        QCommandLineOption option;
        Need need;
        Times times = Times::Once;
    };
    struct Choice
    {
        QStringList names;
        Need need;
    };
    void declare(const QString& name, const QString& valueName, const QString& description, Need need,
                 Times times = Times::Once);
    // How the usage shows an option: "--pdf FILE", "--all", "[--attach FILE]...".
    QString usageWord(const Declared& declared) const;
    const Choice* choiceOf(const QString& name) const;
    int checkChoices(QTextStream& err) const;
    int checkSharedValues(QTextStream& err);
    int openClub(QTextStream& err);
    int checkPdfTarget(QTextStream& err);

    QString m_name;
    QString m_summary;
    bool m_needsFonts = false;
    std::optional<ClubAccess> m_clubAccess;
    bool m_takesCourse = false;
    bool m_takesDate = false;
    std::optional<Need> m_takesPdf;
    std::vector<Declared> m_options;
    std::vector<Choice> m_choices;
    QStringList m_positionals; // "NAME", in order
    QStringList m_positionalHelp;

    QCommandLineParser m_parser;
    QString m_clubFolder;
    int m_course = 0;
    qint32 m_day = 0;
    QString m_pdfPath;
    FileSet m_files;
    bool m_clubOpened = false;
};
