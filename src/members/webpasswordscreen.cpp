/*
 * Gives a member a password for booking from home: the screen shows the member's code and name,
 * takes the password twice and hands it to WebPasswords::givePassword, which applies the rules and
 * stores it. The Save button closes the screen only when the password was stored; a mismatch,
 * refusal or error keeps it open with the focus on the first box.
 */
#include "members/webpasswordscreen.h"

#include "data/conventions.h"
#include "data/fileset.h"
#include "ui/controls.h"
#include "ui/placement.h"
#include "ui/statustips.h"
#include "web/webpasswords.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

enum Tip { NoTip = StatusTips::kNoTip, PasswordTip, SaveTip };

} // namespace

WebPasswordScreen::WebPasswordScreen(FileSet& files, qint16 memberCode, QWidget* parent)
    : ScreenWindow(
          files, {QStringLiteral("wpw"), QStringLiteral("Web Password"), 5400, 2280, HelpTopic::kMembership},
          parent),
      m_files(files), m_memberCode(memberCode)
{
    label(this, QStringLiteral("lblMember"), QStringLiteral("Member"), twips(240, 210, 1440, 255));
    m_memberPanel = panel(this, QStringLiteral("pnlMember"), twips(1800, 165, 3360, 315));
    label(this, QStringLiteral("lblPassword"), QStringLiteral("New Password"), twips(240, 615, 1440, 255));
    // Both boxes take at most WebPasswords::kMaxLength characters and are not tracked, so typing a
    // password does not count as an entry.
    m_passwordBox = box(this, QStringLiteral("txtPassword"), twips(1800, 570, 3360, 315),
                        {WebPasswords::kMaxLength, std::nullopt, Tracking::None, true});
    label(this, QStringLiteral("lblRepeat"), QStringLiteral("Once More"), twips(240, 1005, 1440, 255));
    m_repeatBox = box(this, QStringLiteral("txtRepeat"), twips(1800, 960, 3360, 315),
                      {WebPasswords::kMaxLength, std::nullopt, Tracking::None, true});
    m_saveButton = button(this, QStringLiteral("Cmd1"), QStringLiteral("Sa&ve"), twips(3120, 1395, 960, 375));
    m_exitButton = button(this, QStringLiteral("Cmd2"), QStringLiteral("E&xit"), twips(4200, 1395, 960, 375));
    m_statusLine = panel(this, QStringLiteral("Panel3D1"), twips(0, 1965, 5400, 315));
    setTabChain({m_passwordBox, m_repeatBox, m_saveButton, m_exitButton});

    StatusTips* tips = finishScreen(m_statusLine);
    tips->setText(PasswordTip,
                  QStringLiteral(" Type the member's new password twice (8 characters or more)"));
    tips->setText(SaveTip, QStringLiteral(" Store the password: the member signs in with it from home"));
    tips->watch(m_passwordBox, PasswordTip);
    tips->watch(m_repeatBox, PasswordTip);
    tips->watch(m_saveButton, SaveTip);

    QString shown = QString::number(memberCode);
    // A member not found shows the code alone; a found one adds last and first name with blanks
    // trimmed, for example " 250 SMITH JOHN".
    if (const auto found = files.findMemberByCode(memberCode))
        shown += u' ' + trimBlanks(found->record.lastName) + u' ' + trimBlanks(found->record.firstName);
    m_memberPanel->setText(u' ' + shown);
    connect(m_saveButton, &QPushButton::clicked, this, [this] {
        if (save())
            close();
    });
    connect(m_exitButton, &QPushButton::clicked, this, &QWidget::close);
}

bool WebPasswordScreen::save()
{
    // The two texts are compared exactly, blanks included; on a mismatch only the repeat box is
    // emptied and the focus goes back to the first box.
    if (m_passwordBox->text() != m_repeatBox->text()) {
        toolkit().warn(this, QStringLiteral("The two passwords differ. Type them again."));
        m_repeatBox->clear();
        returnTo(m_passwordBox);
        return false;
    }
    const WebPasswords::GivenPassword given =
        WebPasswords::givePassword(m_files, m_memberCode, m_passwordBox->text());
    // A refusal text is shown in place of a file error when both are set; either way the screen
    // stays open.
    if (!given.refusal.isEmpty() || given.error) {
        toolkit().warn(this, given.refusal.isEmpty() ? given.error.message() : given.refusal);
        returnTo(m_passwordBox);
        return false;
    }
    // Both boxes are emptied so the stored password does not stay on screen.
    m_passwordBox->clear();
    m_repeatBox->clear();
    markSaved();
    toolkit().inform(this, QStringLiteral("Member %1 can now book from home.").arg(m_memberCode));
    return true;
}
