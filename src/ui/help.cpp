/*
 * Reads the help file again for each request and cuts out the section whose id is "topic-N" with
 * regular expressions. It wraps that section with the file's first style block and a title taken
 * from the section's first h1. The result is shown in one help window, tracked by a QPointer.
 * showHelpTopic reuses a visible window, creates one otherwise, and deletes a newly created one
 * whose topic fails to load. Links to other topics are followed inside the window; links with a
 * scheme go to the toolkit.
 */
#include "ui/help.h"

#include "ui/toolkit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QTextBrowser>

namespace {

// Empty means the program's own help file; filePath() checks this first.
QString g_filePath; // set by tests only

const QLatin1String kTopicAnchor("topic-");

// The help window "Main": shows one topic at a time and follows the links
// between topics itself; other links go to the desktop's browser.
class HelpWindow : public QTextBrowser
{
public:
    HelpWindow()
    {
        setObjectName(Help::kWindowName);
        setAttribute(Qt::WA_DeleteOnClose);
        // Help left open must not keep the program running after its last screen.
        setAttribute(Qt::WA_QuitOnClose, false);
        // Without this, QTextBrowser would navigate by itself and follow() would not get to choose
        // between a topic and the desktop browser.
        setOpenLinks(false);
        resize(620, 540);
        connect(this, &QTextBrowser::anchorClicked, this, &HelpWindow::follow);
    }

    bool showTopic(int topic)
    {
        QFile file(Help::filePath());
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const QString page = Help::topicPage(QString::fromUtf8(file.readAll()), topic);
        if (page.isEmpty())
            return false;
        setHtml(page);
        // documentTitle() is the title element that topicPage() filled from the section's first
        // h1.
        setWindowTitle(QStringLiteral("Brindlee Help - ") + documentTitle());
        return true;
    }

private:
    void follow(const QUrl& url)
    {
        const QString fragment = url.fragment();
        // For example, "#topic-30" has no scheme and the fragment "topic-30", so topic 30 is
        // shown. A fragment whose number fails to parse is dropped. A scheme-less link without a
        // topic fragment does nothing.
        if (url.scheme().isEmpty() && fragment.startsWith(kTopicAnchor)) {
            bool ok = false;
            const int topic = fragment.mid(kTopicAnchor.size()).toInt(&ok);
            if (ok)
                showTopic(topic);
            return;
        }
        if (!url.scheme().isEmpty())
            toolkit().openUrl(url);
    }
};

// With WA_DeleteOnClose the window deletes itself on close, and the QPointer then reads null
// instead of dangling.
QPointer<HelpWindow> g_window;

QRegularExpression sectionPattern(const QString& id)
{
    // The non-greedy group, with dot matching newlines, takes everything up to the first closing
    // section tag, across lines.
    return QRegularExpression(QStringLiteral("<section\\s+id=\"%1\"\\s*>(.*?)</section>").arg(id),
                              QRegularExpression::DotMatchesEverythingOption);
}

} // namespace

QString Help::filePath()
{
    if (!g_filePath.isEmpty())
        return g_filePath;
    return fileOfProgramIn(QCoreApplication::applicationDirPath());
}

QString Help::fileOfProgramIn(const QString& programFolder)
{
    const QDir folder(programFolder);
    const QString beside = folder.filePath(kFileName);
    const QString installed =
        QDir::cleanPath(folder.filePath(QStringLiteral(BRINDLEE_DATADIR_FROM_BINDIR) + u'/' + kFileName));
    // The installed copy is used only when there is none beside the program. When neither exists,
    // the path beside the program is returned, so the missing-file warning names that path.
    return !QFileInfo::exists(beside) && QFileInfo::exists(installed) ? installed : beside;
}

void Help::setFilePath(const QString& path)
{
    g_filePath = path;
}

QList<int> Help::topics(const QString& helpText)
{
    QList<int> topics;
    static const QRegularExpression pattern(QStringLiteral("<section\\s+id=\"topic-(\\d+)\"\\s*>"));
    // Each opening section tag yields its number in file order; repeated numbers are kept.
    for (auto it = pattern.globalMatch(helpText); it.hasNext();)
        topics.append(it.next().captured(1).toInt());
    return topics;
}

QString Help::topicPage(const QString& helpText, int topic)
{
    const QRegularExpressionMatch section =
        sectionPattern(kTopicAnchor + QString::number(topic)).match(helpText);
    if (!section.hasMatch())
        return QString();
    static const QRegularExpression stylePattern(QStringLiteral("<style>(.*?)</style>"),
                                                 QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression headingPattern(QStringLiteral("<h1>(.*?)</h1>"),
                                                   QRegularExpression::DotMatchesEverythingOption);
    const QString body = section.captured(1);
    const QString title = headingPattern.match(body).captured(1);
    // The style comes from the first style block anywhere in the help text, not just from inside
    // the section.
    return QStringLiteral("<html><head><title>") + title + QStringLiteral("</title><style>") +
           stylePattern.match(helpText).captured(1) + QStringLiteral("</style></head><body>") + body +
           QStringLiteral("</body></html>");
}

QTextBrowser* Help::window()
{
    return g_window;
}

void showHelpTopic(int topic)
{
    const QFileInfo file(Help::filePath());
    if (!file.exists()) {
        toolkit().warn(
            nullptr,
            QStringLiteral("The file ") + file.absoluteFilePath() + QStringLiteral(" does not exist.") +
                QLatin1Char('\n') +
                QStringLiteral("Please make sure the correct path and file name have been specified."),
            Help::kWarningTitle);
        return;
    }
    // A closed window is on its way out; a new one takes its place.
    const bool opened = g_window && g_window->isVisible();
    if (!opened)
        g_window = new HelpWindow;
    // A window created just now for this call is deleted when its topic fails. A window that was
    // already visible keeps the page it showed.
    if (!g_window->showTopic(topic)) {
        if (!opened)
            delete g_window;
        return;
    }
    g_window->show();
    g_window->raise();
    g_window->activateWindow();
}

void closeHelp()
{
    if (g_window)
        g_window->close();
}
