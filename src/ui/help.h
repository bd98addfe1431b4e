#pragma once

#include <QList>
#include <QString>

class QTextBrowser;

// Context help: the program's help file holds one topic per number; a screen
// opens its topic in the help window "Main", which belongs to no screen.

// The topics of the help file, by the screen or subject they explain.
namespace HelpTopic {
constexpr int kNone = 0; // no topic: the right click goes on to the window below
constexpr int kCalendar = 10;
constexpr int kMembership = 30;
constexpr int kListingAndLabels = 50;
constexpr int kBackupAndRestore = 60;
constexpr int kMemberPurge = 80;
constexpr int kRestrictedTimes = 100;
constexpr int kTeeTimeDefaults = 110;
constexpr int kTeeSheet = 140;
constexpr int kBookingTeeTimes = 150;
constexpr int kProgramDefaults = 290;
constexpr int kMailing = 300;
} // namespace HelpTopic

// Opens topic `topic` of the help file. A missing file gives the warning
// "HTML Help Class" naming its full path; other failures (an unreadable file,
// an unknown topic) are ignored.
void showHelpTopic(int topic);
// Closes every help window (at program exit).
void closeHelp();

namespace Help {

inline const QString kFileName = QStringLiteral("brindlee-help.html");
inline const QString kWindowName = QStringLiteral("Main");
inline const QString kWarningTitle = QStringLiteral("HTML Help Class");

// The help file in use: the program's own (fileOfProgramIn()) unless a test
// chose another.
QString filePath();
// The help file of a program that runs from `programFolder`: beside it where
// it is there (the build tree), else in the data folder of an installation
// ("../share/brindlee" from "bin"). Where neither has it, the one beside.
QString fileOfProgramIn(const QString& programFolder);
// Uses `path` as the help file; an empty path goes back to the one beside the program.
void setFilePath(const QString& path);

// The topic numbers the help text holds, in the order they stand.
QList<int> topics(const QString& helpText);
// A page showing topic `topic` of the help text, with the text's styles;
// empty when the text has no such topic.
QString topicPage(const QString& helpText, int topic);

// The open help window, or nullptr.
QTextBrowser* window();

} // namespace Help
