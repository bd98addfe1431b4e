/*
 * Reads a printed PDF back through the pdftotext and pdffonts command-line tools. run starts a
 * tool and returns its standard output. On a timeout or non-zero exit it warns and returns an
 * empty string, so the helpers then find no pages, words or fonts. pages and lines use fixed-pitch
 * layout text, words parses bounding-box HTML, and fonts reads one page's font table.
 */
#include "support/pdffile.h"

#include <QProcess>
#include <QRegularExpression>
#include <cmath>

namespace {

QString run(const QString& program, const QStringList& args)
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        qWarning("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
        return QString();
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString attribute(const QString& element, const QString& name)
{
    const QRegularExpression pattern(name + QStringLiteral("=\"([^\"]*)\""));
    return pattern.match(element).captured(1);
}

} // namespace

namespace PdfFile {

QStringList pages(const QString& path, double pitch)
{
    // -fixed with the pitch places text on a character grid, so columns line up by character
    // count. The "-" sends output to stdout, and pages are split on form feeds.
    QStringList texts = run(QStringLiteral("pdftotext"),
                            {QStringLiteral("-fixed"), QString::number(pitch), path, QStringLiteral("-")})
                            .split(u'\f');
    // The text ends with a form feed after the last page.
    if (!texts.isEmpty() && texts.last().trimmed().isEmpty())
        texts.removeLast();
    return texts;
}

QStringList lines(const QString& path, int page, double pitch)
{
    const QStringList all = pages(path, pitch);
    // Pages count from 1, so page 0 or one past the last yields an empty list.
    if (page < 1 || page > all.size())
        return {};
    QStringList result;
    // Each line loses its trailing whitespace, and trailing empty lines are then dropped. This way
    // a page's end does not depend on padding.
    for (const QString& line : all.at(page - 1).split(u'\n')) {
        qsizetype end = line.size();
        while (end > 0 && line.at(end - 1).isSpace())
            --end;
        result << line.left(end);
    }
    while (!result.isEmpty() && result.last().isEmpty())
        result.removeLast();
    return result;
}

std::vector<Word> words(const QString& path)
{
    std::vector<Word> found;
    const QString html =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    static const QRegularExpression element(QStringLiteral("<(page|word)\\b([^>]*)>([^<]*)"));
    int page = 0;
    double unit = 1;
    for (auto it = element.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(1) == u"page") {
            ++page;
            unit = attribute(m.captured(2), QStringLiteral("height")).toDouble() / 60.0;
            continue;
        }
        Word word;
        word.page = page;
        word.line =
            static_cast<int>(std::lround(attribute(m.captured(2), QStringLiteral("yMin")).toDouble() / unit));
        word.left = attribute(m.captured(2), QStringLiteral("xMin")).toDouble();
        word.text = m.captured(3);
        found.push_back(word);
    }
    return found;
}

QStringList fonts(const QString& path, int page)
{
    const QString table =
        run(QStringLiteral("pdffonts"),
            {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page), path});
    QStringList names;
    // Two heading lines, then one font a line, its name first.
    const QStringList rows = table.split(u'\n', Qt::SkipEmptyParts);
    // Starting at index 2 skips the heading rows. SectionSkipEmpty takes the first space-separated
    // field even after runs of spaces. Sorting makes the result independent of the order pdffonts
    // lists fonts.
    for (qsizetype i = 2; i < rows.size(); ++i)
        names << rows.at(i).section(u' ', 0, 0, QString::SectionSkipEmpty);
    names.sort();
    return names;
}

} // namespace PdfFile
