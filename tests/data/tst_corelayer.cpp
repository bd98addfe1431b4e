#include "data/fileset.h"
#include "settings/credentials.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

// The core is the program's rules and files on QtCore alone: a program built
// on it alone (the core tests) loads nothing of the desktop session.
class TestCoreLayer : public QObject
{
    Q_OBJECT

private:
    // The shared libraries this process has loaded, by file name.
    static QSet<QString> loadedLibraries()
    {
        QFile maps(QStringLiteral("/proc/self/maps"));
        if (!maps.open(QIODevice::ReadOnly))
            return {};
        QSet<QString> names;
        static const QRegularExpression library(QStringLiteral(R"(/([^/\s]+\.so[.\d]*)\s*$)"));
        for (const QByteArray& line : maps.readAll().split('\n')) {
            const QRegularExpressionMatch match = library.match(QString::fromLocal8Bit(line));
            if (match.hasMatch())
                names.insert(match.captured(1));
        }
        return names;
    }

private slots:
    void coreLinksQtCoreAlone()
    {
        // Used, so that the linker keeps the core's files and what they pull in.
        FileSet files;
        QCOMPARE(credentialStore().read(QStringLiteral("smtp/pro@mail")).outcome,
                 CredentialStore::Outcome::Unreachable);
        const QSet<QString> loaded = loadedLibraries();
        QVERIFY(!loaded.isEmpty());
        bool core = false;
        for (const QString& name : loaded) {
            core = core || name.startsWith(QStringLiteral("libQt6Core.so"));
            for (const char* desktop :
                 {"libQt6Gui", "libQt6Widgets", "libQt6DBus", "libdbus-1", "libqt6keychain"})
                QVERIFY2(!name.startsWith(QLatin1String(desktop)), qPrintable(name));
        }
        QVERIFY(core);
    }
};

QTEST_GUILESS_MAIN(TestCoreLayer)
#include "tst_corelayer.moc"
