// The desk gives a member the password to book from home: the membership
// screen's "Web Password..." button and the screen it opens.
#include "members/membershipscreen.h"
#include "members/webpasswordscreen.h"
#include "support/screenfixture.h"
#include "ui/application.h"
#include "web/webpasswords.h"

#include <QComboBox>
#include <QLabel>
#include <QTest>

class TestWebPasswordScreen : public QObject
{
    Q_OBJECT

    struct Fixture : ScreenFixture<MembershipScreen>
    {
        // Same object names as on the membership screen's own tests.
        QLineEdit* lookupBox() { return control("Text1_15"); }
        QComboBox* list() { return control<QComboBox>("Combo1_3"); }
    };

    // The membership screen showing BROWN (345), and the password screen
    // opened from it by its button.
    static std::unique_ptr<Fixture> openFor(bool realBoxes, WebPasswordScreen*& opened)
    {
        auto f = std::make_unique<Fixture>();
        if (realBoxes)
            f->useRealBoxes();
        f->members = {TestClub::member(999, QStringLiteral("GUESTS"), QStringLiteral("ALL"), 5),
                      TestClub::member(345, QStringLiteral("BROWN"), QStringLiteral("ANN"), 1)};
        f->open();
        f->show(new MembershipScreen(f->files, MembershipScreen::Mode::Edit));
        f->type(f->lookupBox(), QStringLiteral("brown"));
        f->leave(f->lookupBox());
        f->screen->chooseListLine(0);
        f->click(f->control<QPushButton>("cmdWebPassword"));
        // The password screen is looked up as a child of the membership screen and may be null,
        // which callers check. The window is activated so keystrokes reach it, and a failure only
        // warns, so the test's own checks report it.
        opened = f->screen->findChild<WebPasswordScreen*>();
        if (opened) {
            QApplication::setActiveWindow(opened);
            if (!QTest::qWaitForWindowActive(opened))
                qWarning("the password screen did not become active");
        }
        return f;
    }

    // Whether `password` is member 345's, as a sign-in checks it.
    static bool isPasswordOf345(const FileSet& files, const QString& password)
    {
        QByteArray hash;
        // A lookup error is only logged, and the password is then checked against whatever hash
        // holds.
        if (const FileError error = WebPasswords::storedHash(files, 345, hash))
            qWarning() << error.message();
        return WebPasswords::verifyPassword(hash, password);
    }

private slots:
    void initTestCase() { applyApplicationSettings(); }

    // Each case runs once with scripted prompts and once with real message boxes.
    void givenFromTheKeyboard_data()
    {
        QTest::addColumn<bool>("realBoxes");
        QTest::newRow("scripted boxes") << false;
        QTest::newRow("real boxes") << true;
    }

    // Typed as a person types it, Tab from box to box; the letters of the
    // password (S, C, D, X among them) are text, never commands.
    void givenFromTheKeyboard()
    {
        QFETCH(bool, realBoxes);
        WebPasswordScreen* screen = nullptr;
        auto f = openFor(realBoxes, screen);
        QVERIFY(screen);
        QCOMPARE(screen->findChild<QLabel*>(QStringLiteral("pnlMember"))->text(),
                 QStringLiteral(" 345 BROWN ANN"));
        auto* password = namedControl<QLineEdit>(*screen, QStringLiteral("txtPassword"));
        auto* repeat = namedControl<QLineEdit>(*screen, QStringLiteral("txtRepeat"));
        password->setFocus();
        const QString typed = QStringLiteral("Smith-Cox-Davis x");
        f->type(password, typed);
        f->leave(password);
        // Leaving the password box moves focus to the repeat box, as Tab does.
        QVERIFY(repeat->hasFocus());
        f->type(repeat, typed);
        QVERIFY(screen->isVisible());
        QCOMPARE(password->text(), typed); // no letter acted as a command
        // Queued before the click, so the scripted prompt is answered as soon as it appears.
        f->answerNext(Toolkit::Answer::Ok);
        f->click(namedControl<QPushButton>(*screen, QStringLiteral("Cmd1")));
        const QString said = realBoxes ? f->real().texts().value(0) : f->person.lastPrompt().text;
        QCOMPARE(said, QStringLiteral("Member 345 can now book from home."));
        QVERIFY(isPasswordOf345(f->files, typed));
        // The password screen closes itself after the message, so the check waits for it.
        QTRY_VERIFY(!f->screen->findChild<WebPasswordScreen*>());
        QVERIFY(f->screen); // the membership screen stays
    }

    void refusedWithoutWriting_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("message");
        QTest::newRow("differ") << "fairway-2024"
                                << "fairway-2025"
                                << "The two passwords differ. Type them again.";
        QTest::newRow("too short") << "par3"
                                   << "par3"
                                   << "A password has 8 to 128 characters.";
    }

    void refusedWithoutWriting()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, message);
        WebPasswordScreen* screen = nullptr;
        auto f = openFor(false, screen);
        QVERIFY(screen);
        namedControl<QLineEdit>(*screen, QStringLiteral("txtPassword"))->setText(first);
        namedControl<QLineEdit>(*screen, QStringLiteral("txtRepeat"))->setText(second);
        // Text is set directly rather than typed. save() returns false, and one prompt gives the
        // reason.
        QVERIFY(!screen->save());
        QCOMPARE(f->person.lastPrompt().text, message);
        // Starts true, so a false after the call proves the check found no password for 345.
        bool has = true;
        QVERIFY(!WebPasswords::hasPassword(f->files, 345, has));
        QVERIFY(!has);
    }
};

// Widgets are shown, so a full QApplication is needed.
QTEST_MAIN(TestWebPasswordScreen)
#include "tst_webpasswordscreen.moc"
