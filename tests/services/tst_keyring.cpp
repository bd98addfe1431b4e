#include "data/fileset.h"
#include "data/records.h"
#include "services/systemcredentialstore.h"
#include "settings/credentials.h"
#include "settings/programdefaults.h"
#include "settings/programdefaultsscreen.h"
#include "support/screenfixture.h"
#include "support/smtptestserver.h"
#include "ui/application.h"

#include <QAction>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

// The mail password in a real credential store: Debian's gnome-keyring on a
// private session bus (CTest runs this program under dbus-run-session with a
// bus of its own), unlocked with a throwaway password. The test starts the
// keyring itself, so it can stop it again and see the program fall back.
class TestKeyring : public QObject
{
    Q_OBJECT

private:
    static inline const QString kSecretService = QStringLiteral("org.freedesktop.secrets");
    // Where the settings record keeps a password when no store can.
    static constexpr int kPasswordOffset = 5008;
    static constexpr int kPasswordLength = 20;

    struct Club : ScreenFixture<ProgramDefaultsScreen>
    {
        QLineEdit* passwordBox() const { return control("Text9"); }
        QLabel* credentialNote() const { return control<QLabel>("lblCredentials"); }
        QPushButton* saveButton() const { return control<QPushButton>("Cmd1"); }
        QByteArray passwordField() const
        {
            QFile file(folder.filePath(FileSet::kSettingsFile));
            return file.open(QIODevice::ReadOnly) ? file.readAll().mid(kPasswordOffset, kPasswordLength)
                                                  : QByteArray();
        }
        // The settings as the file holds them now.
        SettingsRecord storedSettings() const
        {
            FileSet reader;
            if (reader.openFileSet(folder.path()))
                qFatal("the club's files do not open");
            return reader.settings();
        }
    };

    QTemporaryDir m_home;
    QProcess m_keyring;
    SmtpTestServer m_server;

    static bool storeOnTheBus()
    {
        return QDBusConnection::sessionBus().interface()->isServiceRegistered(kSecretService).value();
    }

    // The club sends through the test's mail server, logging in as its user;
    // one member has an address.
    std::unique_ptr<Club> club()
    {
        auto c = std::make_unique<Club>();
        c->settings.clubName = QStringLiteral("PINE HOLLOW GOLF CLUB");
        c->settings.senderAddress = QStringLiteral("pro@pinehollow.example");
        c->settings.smtpServer = m_server.address(QStringLiteral("starttls"));
        c->settings.mailUserId = SmtpTestServer::kUser;
        for (MemberRecord& member : c->members) {
            if (member.memberCode == ClubFixture::kSorenstam)
                member.email = QStringLiteral("annika@pinehollow.example");
        }
        return c;
    }

    QString passwordKey() const
    {
        return mailPasswordKey(SmtpTestServer::kUser, m_server.address(QStringLiteral("starttls")));
    }

    // What another client of the store (libsecret's own tool) finds under
    // the program's name and the key: the store holds it, not only this
    // process.
    static QString lookedUpElsewhere(const QString& key)
    {
        QProcess lookup;
        lookup.start(QStringLiteral("secret-tool"),
                     {QStringLiteral("lookup"), QStringLiteral("server"), SystemCredentialStore::kService,
                      QStringLiteral("user"), key});
        if (!lookup.waitForFinished(30000))
            qFatal("secret-tool did not answer");
        return QString::fromUtf8(lookup.readAllStandardOutput());
    }

private slots:
    void initTestCase()
    {
        applyApplicationSettings();
        // Never the desktop's own store: only a bus this test's runner made,
        // on which no store runs yet.
        QVERIFY2(QDBusConnection::sessionBus().isConnected(),
                 "no session bus: run this test through CTest, which starts it under dbus-run-session");
        QVERIFY2(!storeOnTheBus(), "a credential store already runs on this session bus: run this test "
                                   "through CTest, which gives it a bus of its own");

        // The keyring keeps its files under a home of its own, and unlocks
        // the login keyring it makes there with a throwaway password.
        QVERIFY(m_home.isValid());
        QDir home(m_home.path());
        QVERIFY(home.mkpath(QStringLiteral("data")) && home.mkpath(QStringLiteral("runtime")));
        QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("HOME", m_home.path().toLocal8Bit());
        qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toLocal8Bit());
        qputenv("XDG_RUNTIME_DIR", home.filePath(QStringLiteral("runtime")).toLocal8Bit());
        m_keyring.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_keyring.start(QStringLiteral("gnome-keyring-daemon"),
                        {QStringLiteral("--foreground"), QStringLiteral("--unlock"),
                         QStringLiteral("--components=secrets")});
        QVERIFY2(m_keyring.waitForStarted(), "gnome-keyring-daemon does not start");
        m_keyring.write("throwaway keyring password");
        m_keyring.closeWriteChannel();
        QTRY_VERIFY_WITH_TIMEOUT(storeOnTheBus(), 20000);

        useDesktopCredentialStore();
        m_server.start();
    }

    void cleanupTestCase()
    {
        if (m_keyring.state() != QProcess::NotRunning) {
            m_keyring.terminate();
            m_keyring.waitForFinished();
        }
    }

    // The password typed on the program defaults screen goes into the store;
    // the settings file keeps blanks in its place, and the program reads the
    // password back from the store.
    void savedPasswordGoesIntoTheStore()
    {
        auto c = club();
        c->openFromMainScreen("mnuProgramDefaults");
        QVERIFY(c->screen);
        QVERIFY(!c->credentialNote()->isVisible());
        c->type(c->passwordBox(), SmtpTestServer::kPassword);
        c->click(c->saveButton());
        QCOMPARE(c->person.prompts().size(), 0);

        QCOMPARE(c->passwordField(), QByteArray(kPasswordLength, ' '));
        QCOMPARE(lookedUpElsewhere(passwordKey()), SmtpTestServer::kPassword);
        // Kept encrypted: the keyring's file on disk does not hold it.
        const QDir keyrings(QDir(m_home.path()).filePath(QStringLiteral("data/keyrings")));
        const QStringList files = keyrings.entryList({QStringLiteral("*.keyring")}, QDir::Files);
        QVERIFY2(!files.isEmpty(), qPrintable(keyrings.path()));
        for (const QString& name : files) {
            QFile file(keyrings.filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY(!file.readAll().contains(SmtpTestServer::kPassword.toUtf8()));
        }

        QCOMPARE(mailPassword(c->storedSettings(), credentialStore()), SmtpTestServer::kPassword);
        // Opened again, the screen shows the stored password and no note.
        delete c->screen.data();
        c->main->findChild<QAction*>(QStringLiteral("mnuProgramDefaults"))->trigger();
        c->screen = c->main->findChild<ProgramDefaultsScreen*>();
        QVERIFY(c->screen);
        QCOMPARE(c->passwordBox()->text(), SmtpTestServer::kPassword);
        QVERIFY(!c->credentialNote()->isVisible());
        c->main->endProgram();
    }

    // brindlee-admin finds the password where the program put it, and logs
    // in with it.
    void scriptsLogInWithThePasswordFromTheStore()
    {
        auto c = club();
        FileSet& files = c->open();
        ProgramDefaultsForm form = loadProgramDefaults(files.settings(), credentialStore(), {}).form;
        form.password = SmtpTestServer::kPassword;
        const ProgramDefaultsSave saved = saveProgramDefaults(files, credentialStore(), form, form);
        QVERIFY(saved.isDone());
        QVERIFY(!saved.effects.passwordInSettingsFile);
        QCOMPARE(c->passwordField(), QByteArray(kPasswordLength, ' '));
        const QString letter = c->folder.filePath(QStringLiteral("letter.htm"));
        {
            QFile file(letter);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("<html><body><p>Ladies' day</p></body></html>\n");
        }
        m_server.takeEvents();
        m_server.takeMessages();

        QProcess admin;
        admin.start(
            QStringLiteral(BRINDLEE_ADMIN_PATH),
            {QStringLiteral("mail"), QStringLiteral("--dir"), c->folder.path(), QStringLiteral("--html"),
             letter, QStringLiteral("--subject"), QStringLiteral("Ladies' day"), QStringLiteral("--member"),
             QString::number(ClubFixture::kSorenstam), QStringLiteral("--ca-file"), m_server.caFile()});
        QVERIFY(admin.waitForFinished(90000));
        const QString said = QString::fromUtf8(admin.readAllStandardOutput() + admin.readAllStandardError());
        QVERIFY2(admin.exitCode() == 0, qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("Mail Sent")), qPrintable(said));
        QVERIFY(!said.contains(SmtpTestServer::kPassword));
        QVERIFY2(m_server.takeEvents().join(u'\n').contains(QStringLiteral("accepted")), qPrintable(said));
        QCOMPARE(m_server.takeMessages().size(), 1);
    }

    // With the store stopped, the program says so on the screen and when a
    // password is saved, and keeps it in the settings file as it does on a
    // desktop without a store.
    void storeStoppedFallsBackToTheSettingsFile()
    {
        m_keyring.terminate();
        QVERIFY(m_keyring.waitForFinished());
        QTRY_VERIFY_WITH_TIMEOUT(!storeOnTheBus(), 10000);
        QCOMPARE(credentialStore().read(passwordKey()).outcome, CredentialStore::Outcome::Unreachable);

        auto c = club();
        c->useRealBoxes();
        c->openFromMainScreen("mnuProgramDefaults");
        QVERIFY(c->screen);
        QVERIFY(c->credentialNote()->isVisible());
        QCOMPARE(c->credentialNote()->text(),
                 QStringLiteral("No credential store found: password kept in Ttset.txt (owner only)"));
        c->answerNext(Toolkit::Answer::Ok);
        const int exitCode = RealPrompts::runInEventLoop([&] {
            c->type(c->passwordBox(), QStringLiteral("fore!2012"));
            c->click(c->saveButton());
            QTest::qWait(100);
        });
        QCOMPARE(exitCode, RealPrompts::kStillRunning);
        QCOMPARE(c->real().texts(), QStringList{passwordKeptInSettingsFileMessage()});
        QCOMPARE(c->real().seen().at(0).icon, QMessageBox::Information);

        QCOMPARE(c->passwordField(), QByteArray("fore!2012").leftJustified(kPasswordLength, ' '));
        const QFileInfo settingsFile(c->folder.filePath(FileSet::kSettingsFile));
        QCOMPARE(settingsFile.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
        QCOMPARE(mailPassword(c->storedSettings(), credentialStore()), QStringLiteral("fore!2012"));
        c->main->endProgram();
    }
};

QTEST_MAIN(TestKeyring)
#include "tst_keyring.moc"
