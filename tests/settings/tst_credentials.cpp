/*
 * Tests how the mail password is found between the settings record and a credential store, and how
 * the user's default mail account is read from an msmtp configuration. initTestCase runs before
 * every other slot and points the session bus at a path with no bus and clears DISPLAY, so the
 * system store can only answer unreachable. The password and configuration tests are table driven:
 * each _data slot fills named columns that the matching test fetches and checks against
 * mailPasswordKey, mailPassword, msmtpDefaultAccount, userMsmtpConfigPath and userMailAccount.
 * Only the last test touches files, after moving HOME and XDG_CONFIG_HOME into a temporary folder.
 */
#include "data/records.h"
#include "services/systemcredentialstore.h"
#include "settings/credentials.h"
#include "settings/mailaccount.h"
#include "support/memorycredentialstore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Where the mail password and the user's mail account come from.
class TestCredentials : public QObject
{
    Q_OBJECT

private:
    // Creates the parent folders first, then truncates, so a second call on the same path replaces
    // the file; a failing QVERIFY here returns only from this helper, and the calling test goes
    // on.
    static void writeFile(const QString& path, const QByteArray& text)
    {
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

private slots:
    // Runs once before every other slot, so the environment it changes holds for the whole run.
    void initTestCase()
    {
        // A session bus that does not exist: whatever this computer's desktop
        // has, the real store is unreachable here, as on the build machine.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/brindlee-test-bus");
        qunsetenv("DISPLAY");
    }

    // The real store through QtKeychain answers, and answers "unreachable",
    // when the desktop offers no credential store: the fallback's trigger.
    void systemStoreWithoutADesktopStoreIsUnreachable()
    {
        SystemCredentialStore store;
        // The key is built from a user id and a server; the same key is used by the write, read
        // and remove that follow.
        const QString key = mailPasswordKey(QStringLiteral("pro"), QStringLiteral("mail.example"));
        QCOMPARE(store.write(key, QStringLiteral("never-kept")), CredentialStore::Outcome::Unreachable);
        const CredentialStore::ReadResult read = store.read(key);
        QCOMPARE(read.outcome, CredentialStore::Outcome::Unreachable);
        QVERIFY(read.secret.isEmpty());
        QCOMPARE(store.remove(key), CredentialStore::Outcome::Unreachable);
        // Before the program installs the desktop's store, no store is reachable.
        QVERIFY(!dynamic_cast<SystemCredentialStore*>(&credentialStore()));
        QCOMPARE(credentialStore().write(key, QStringLiteral("never-kept")),
                 CredentialStore::Outcome::Unreachable);
        QCOMPARE(credentialStore().read(key).outcome, CredentialStore::Outcome::Unreachable);
        // Installed as the program does at its start, the desktop's store is used.
        useDesktopCredentialStore();
        QVERIFY(dynamic_cast<SystemCredentialStore*>(&credentialStore()));
        {
            // While a MemoryCredentialStore lives, credentialStore() returns it; once the block
            // ends, the desktop's store is returned again, as the check after the block shows.
            MemoryCredentialStore standIn;
            QCOMPARE(&credentialStore(), static_cast<CredentialStore*>(&standIn));
        }
        QVERIFY(dynamic_cast<SystemCredentialStore*>(&credentialStore()));
    }

    // Columns: the record's password field, what the store already holds under the key, whether
    // the store answers, and the password expected back.
    void mailPasswordReadsWhereItWasKept_data()
    {
        QTest::addColumn<QString>("inRecord");
        QTest::addColumn<QString>("inStore");
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<QString>("password");
        QTest::newRow("store") << ""
                               << "fore!" << true << "fore!";
        // The store answers but holds nothing under the key, so the record's field is used.
        QTest::newRow("record, from a time without a store") << "par3"
                                                             << "" << true << "par3";
        // With the store unreachable the record's value still comes through, trimmed: "  par3  "
        // reads as "par3".
        QTest::newRow("record with blanks around") << "  par3  "
                                                   << "" << false << "par3";
        QTest::newRow("nowhere") << ""
                                 << "" << true << "";
        QTest::newRow("store unreachable") << ""
                                           << "" << false << "";
    }
    void mailPasswordReadsWhereItWasKept()
    {
        QFETCH(QString, inRecord);
        QFETCH(QString, inStore);
        QFETCH(bool, reachable);
        QFETCH(QString, password);
        SettingsRecord s;
        // The user id is padded with blanks, while the key written below uses the bare "pro"; the
        // row "store" passes only if the lookup trims the id before building its key.
        s.mailUserId = QStringLiteral("pro                 ");
        s.smtpServer = QStringLiteral("mail.example");
        s.smtpPassword = inRecord;
        MemoryCredentialStore store;
        // An empty column writes nothing, so a row can test a store with no entry.
        if (!inStore.isEmpty())
            store.write(mailPasswordKey(QStringLiteral("pro"), QStringLiteral("mail.example")), inStore);
        // Reachability is set after the write, so the entry is put in before the store's state
        // changes.
        store.setReachable(reachable);
        QCOMPARE(mailPassword(s, store), password);
    }

    // Each row gives a configuration text, whether a default account is found, and the from and
    // host expected for it.
    void msmtpDefaultAccount_data()
    {
        QTest::addColumn<QString>("config");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("host");
        QTest::newRow("plain default account")
            << "account default\nhost smtp.club.example\nfrom pro@club.example\n"
            << true << "pro@club.example"
            << "smtp.club.example";
        // "account default : club" makes default take the account named club, so club's host and
        // sender are expected, not the other account's.
        QTest::newRow("default names another account")
            << "# club mail\naccount club\nhost mail.club.example\nfrom office@club.example\nport 587\n\n"
               "account other\nhost smtp.other.example\nfrom me@other.example\n\naccount default : club\n"
            << true << "office@club.example"
            << "mail.club.example";
        // Values under defaults apply to the default account; a tab separates a key from its
        // value, and the quotes around from are dropped.
        QTest::newRow("defaults section, tabs and quotes")
            << "defaults\n\tauth on\n\tfrom \"Pro Shop <pro@club.example>\"\naccount "
               "default\n\thost\tsmtp.club.example\n"
            << true << "Pro Shop <pro@club.example>"
            << "smtp.club.example";
        QTest::newRow("account's own value wins over the defaults")
            << "defaults\nfrom all@club.example\naccount default\nfrom pro@club.example\nhost h.example\n"
            << true << "pro@club.example"
            << "h.example";
        QTest::newRow("no default account")
            << "account club\nhost mail.club.example\nfrom office@club.example\n"
            << false << ""
            << "";
        // A default account without a from line still counts as found, with an empty sender.
        QTest::newRow("default without a sender") << "account default\nhost mail.club.example\n"
                                                  << true << ""
                                                  << "mail.club.example";
        QTest::newRow("empty") << "" << false << ""
                               << "";
    }
    void msmtpDefaultAccount()
    {
        QFETCH(QString, config);
        QFETCH(bool, found);
        QFETCH(QString, from);
        QFETCH(QString, host);
        // The leading :: calls the free function, not this slot of the same name.
        const std::optional<MailAccount> account = ::msmtpDefaultAccount(config);
        QCOMPARE(account.has_value(), found);
        if (account) {
            QCOMPARE(account->senderAddress, from);
            QCOMPARE(account->smtpServer, host);
        }
    }

    // The user's configuration file: ~/.msmtprc first, else the one in the
    // user's configuration folder.
    void userConfigurationIsFound()
    {
        // Both HOME and XDG_CONFIG_HOME point into the temporary folder, so no configuration of
        // the user running the tests is seen; neither file exists yet, so nothing is found.
        QTemporaryDir home;
        QVERIFY(home.isValid());
        qputenv("HOME", home.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
        QVERIFY(userMsmtpConfigPath().isEmpty());
        QVERIFY(!userMailAccount());

        writeFile(home.filePath(QStringLiteral("config/msmtp/config")),
                  "account default\nhost xdg.example\nfrom xdg@example.org\n");
        QCOMPARE(userMsmtpConfigPath(), home.filePath(QStringLiteral("config/msmtp/config")));
        QCOMPARE(userMailAccount()->smtpServer, QStringLiteral("xdg.example"));

        // Once .msmtprc exists it is chosen over the configuration folder's file, which is still
        // there.
        writeFile(home.filePath(QStringLiteral(".msmtprc")),
                  "account default\nhost home.example\nfrom home@example.org\n");
        QCOMPARE(userMsmtpConfigPath(), home.filePath(QStringLiteral(".msmtprc")));
        QCOMPARE(userMailAccount()->senderAddress, QStringLiteral("home@example.org"));
    }
};

// Builds main without a GUI application; the moc include below supplies what Q_OBJECT needs for a
// class defined in a .cpp file.
QTEST_GUILESS_MAIN(TestCredentials)
#include "tst_credentials.moc"
