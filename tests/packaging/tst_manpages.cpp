#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

// The manual pages against the programs they describe: brindlee-admin's page
// has a section for every command the program lists, every option of a
// command is in its section, and the page names no command or option the
// program does not have; every page renders without a warning.
class TestManPages : public QObject
{
    Q_OBJECT

private:
    static QString manPage(const QString& name)
    {
        return QDir(QStringLiteral(BRINDLEE_MAN_DIR)).filePath(name);
    }

    static QString admin(const QStringList& args)
    {
        QProcess p;
        p.start(QStringLiteral(BRINDLEE_ADMIN_PATH), args);
        if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            qFatal("brindlee-admin %s failed", qPrintable(args.join(u' ')));
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    // The commands `brindlee-admin --help` lists: the first word of each line
    // indented by two blanks under "Commands:".
    static QStringList commands()
    {
        QStringList names;
        static const QRegularExpression line(QStringLiteral("^  ([a-z][a-z0-9-]*)"),
                                             QRegularExpression::MultilineOption);
        const QString help = admin({QStringLiteral("--help")});
        for (auto it = line.globalMatch(help.section(QStringLiteral("Commands:"), 1)); it.hasNext();)
            names.append(it.next().captured(1));
        return names;
    }

    static QSet<QString> optionsIn(const QString& text)
    {
        QSet<QString> options;
        static const QRegularExpression option(QStringLiteral("(?<![\\w-])--[a-z][a-z0-9-]*"));
        for (auto it = option.globalMatch(text); it.hasNext();)
            options.insert(it.next().captured());
        return options;
    }

    // The page's text with the roff escapes of dashes, fonts and spacing
    // taken out, so options read as the program prints them.
    static QString plainText(const QString& page)
    {
        QFile file(manPage(page));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("no manual page %s", qPrintable(page));
        QString text = QString::fromUtf8(file.readAll());
        static const QRegularExpression fonts(QStringLiteral("\\\\f(\\[[A-Z]*\\]|\\([A-Z]{2}|[A-Z])"));
        text.remove(fonts);
        text.replace(QStringLiteral("\\-"), QStringLiteral("-"));
        text.remove(QStringLiteral("\\&"));
        return text;
    }

    // The subsections of the COMMANDS section, by the command they describe.
    static QMap<QString, QString> commandSections()
    {
        const QString page = plainText(QStringLiteral("brindlee-admin.1"));
        static const QRegularExpression commandsSection(QStringLiteral("^\\.SH COMMANDS\\n(.*?)(?=^\\.SH )"),
                                                        QRegularExpression::MultilineOption |
                                                            QRegularExpression::DotMatchesEverythingOption);
        const QString section = commandsSection.match(page).captured(1);
        QMap<QString, QString> sections;
        static const QRegularExpression subsection(QStringLiteral("^\\.SS ([^\\n]*)\\n(.*?)(?=^\\.SS |\\z)"),
                                                   QRegularExpression::MultilineOption |
                                                       QRegularExpression::DotMatchesEverythingOption);
        for (auto it = subsection.globalMatch(section); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            sections.insert(match.captured(1).trimmed(), match.captured(2));
        }
        return sections;
    }

private slots:
    void everyCommandHasItsSection()
    {
        const QStringList listed = commands();
        QVERIFY(listed.contains(QStringLiteral("check")));
        QCOMPARE(commandSections().keys(), [&] {
            QStringList sorted = listed;
            sorted.sort();
            return sorted;
        }());
    }

    void everyOptionIsInItsCommandsSection_data()
    {
        QTest::addColumn<QString>("command");
        for (const QString& command : commands()) {
            if (command != u"help")
                QTest::newRow(qPrintable(command)) << command;
        }
    }
    void everyOptionIsInItsCommandsSection()
    {
        QFETCH(QString, command);
        const QString section = commandSections().value(command);
        QVERIFY2(!section.isEmpty(), qPrintable(command));
        QSet<QString> options = optionsIn(admin({command, QStringLiteral("--help")}));
        options.remove(QStringLiteral("--help")); // one entry for all, under SHARED OPTIONS
        QVERIFY2(!options.isEmpty() || command == u"dump", qPrintable(command));
        for (const QString& option : std::as_const(options))
            QVERIFY2(section.contains(option), qPrintable(command + u' ' + option));
        // And nothing the command does not take.
        for (const QString& named : optionsIn(section))
            QVERIFY2(options.contains(named),
                     qPrintable(command + QStringLiteral(" does not take ") + named));
    }

    void pageNamesOnlyOptionsThatExist()
    {
        QSet<QString> existing{QStringLiteral("--help")};
        for (const QString& command : commands())
            existing.unite(optionsIn(admin({command, QStringLiteral("--help")})));
        for (const QString& named : optionsIn(plainText(QStringLiteral("brindlee-admin.1"))))
            QVERIFY2(existing.contains(named), qPrintable(named));
    }

    void pagesRenderWithoutWarnings_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("brindlee") << "brindlee.1" << QStringList{"brindlee", "brindlee-start"};
        QTest::newRow("brindlee-admin") << "brindlee-admin.1" << QStringList{"brindlee-admin"};
    }
    void pagesRenderWithoutWarnings()
    {
        QFETCH(QString, page);
        QFETCH(QStringList, names);
        QProcess groff;
        groff.start(QStringLiteral("groff"), {QStringLiteral("-man"), QStringLiteral("-Tutf8"),
                                              QStringLiteral("-ww"), QStringLiteral("-z"), manPage(page)});
        QVERIFY(groff.waitForFinished(30000));
        QCOMPARE(groff.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(groff.readAllStandardError()), QString());
        // The NAME line as man's index reads it, for `man -k` and `whatis`:
        // one entry per program the page describes.
        QProcess lexgrog;
        lexgrog.start(QStringLiteral("lexgrog"), {manPage(page)});
        QVERIFY(lexgrog.waitForFinished(30000));
        QCOMPARE(lexgrog.exitCode(), 0);
        const QString entry = QString::fromUtf8(lexgrog.readAllStandardOutput());
        for (const QString& name : names)
            QVERIFY2(entry.contains(u": \""_qs + name + u" - "_qs), qPrintable(name + u'\n' + entry));
    }
};

QTEST_GUILESS_MAIN(TestManPages)
#include "tst_manpages.moc"
