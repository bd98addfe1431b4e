/*
 * Builds and runs the membership screen. In add mode it takes a new member with a drawn or typed
 * code; in edit mode it finds a member by lookup text, shows the record and writes changes back.
 * Leaving the code box checks the code and leaving the lookup box searches, both through the
 * focus-out filter. A list choice loads the member and records its record number and code, which
 * save hands to saveMember with the form's raw texts. After each add the form is cleared, the next
 * code is drawn and a label names the member just added; m_currentRecord, m_codeAsChosen,
 * m_lookedUp and m_proposedCode carry the state between these steps.
 */
#include "members/membershipscreen.h"

#include "data/conventions.h"
#include "data/fileset.h"
#include "data/randomsource.h"
#include "members/membercodes.h"
#include "members/memberlistbox.h"
#include "members/memberlookup.h"
#include "members/membersave.h"
#include "members/webpasswordscreen.h"
#include "ui/help.h"
#include "ui/placement.h"
#include "ui/statustips.h"
#include "ui/toolkit.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Names and addresses are typed in capitals; every change of them, typed or
// not, is an entry the leave question asks about.
ScreenWindow::BoxOptions nameBoxOptions(int maxLength)
{
    return {maxLength, KeyMode::Capitals, ScreenWindow::Tracking::AnyChange};
}

// NoTip takes the status-tips value for none and the other tip numbers follow it; setUpTips gives
// each its text and attaches it to controls.
enum Tip { NoTip = StatusTips::kNoTip, NameTip, LookupTip, CodeTip, ClassTip, SaveTip, FrameTip };

} // namespace

MembershipScreen::MembershipScreen(FileSet& files, Mode mode, QWidget* parent)
    : ScreenWindow(files, {QStringLiteral("adm"), QString(), 7440, 4200, HelpTopic::kMembership}, parent),
      m_files(files), m_mode(mode)
{
    buildLookupRow();
    buildForm();
    buildBottomRow();
    joinControls();
    // finishScreen takes the status line and returns the tips object that setUpTips fills, so it
    // runs only after every control exists.
    setUpTips(finishScreen(m_statusLine));
    // Leaving with a member's entries asks whatever way the screen is left;
    // a form without a code has nothing a save could store.
    askOnEveryClose({LeaveQuestion::Wording::SaveEntries, [this] { return save(); },
                     [this] {
                         return !trimBlanks(m_codeBox->text()).isEmpty();
                     }});
    // applyMode runs last because in add mode it clears the form and draws a code, which needs the
    // boxes built and joined above.
    applyMode();
}

void MembershipScreen::buildLookupRow()
{
    // The code box is checked when left, not counted as an entry.
    m_codeBox = box(this, QStringLiteral("Text1_9"), twips(240, 165, 1080, 315),
                    {5, KeyMode::Digits, Tracking::None});
    m_codeBox->setToolTip(QStringLiteral("Member code"));
    m_memberLabel =
        label(this, QStringLiteral("lblMember"), QStringLiteral("Member"), twips(1560, 210, 720, 255));
    m_lookupBox = box(this, QStringLiteral("Text1_15"), twips(2280, 165, 1200, 315), nameBoxOptions(15));
    m_memberList = list(this, QStringLiteral("Combo1_3"), twips(3600, 165, 3600, 315));
    // Where the lookup stands in edit mode, add mode tells who was just added:
    // a drawn code must be known to the member before the next one is typed.
    m_addedLabel = label(this, QStringLiteral("lblAdded"), QString(), twips(1560, 210, 5640, 255));
}

void MembershipScreen::buildForm()
{
    m_frame = new QGroupBox(this);
    m_frame->setObjectName(QStringLiteral("Frame1"));
    m_frame->setGeometry(twips(120, 570, 7200, 2730));
    constexpr int labelLeft = 120;
    constexpr int boxLeft = 1800;
    // Inside the frame, labels sit at left 120 and boxes mostly at 1800; rows step by 390 (box
    // tops 180, 570, 960 and on), and each label stands 45 lower than its boxes, 225 against 180.
    const auto rowLabel = [this](const QString& name, const QString& text, int top, int width) {
        label(m_frame, name, text, twips(labelLeft, top, width, 255));
    };
    const auto nameBox = [this](const QString& name, int left, int top, int width, int maxLength) {
        return box(m_frame, name, twips(left, top, width, 315), nameBoxOptions(maxLength));
    };
    rowLabel(QStringLiteral("lblName"), QStringLiteral("Last/First Name"), 225, 1620);
    m_lastNameBox = nameBox(QStringLiteral("Text1_0"), boxLeft, 180, 2520, 15);
    m_firstNameBox = nameBox(QStringLiteral("Text1_1"), 4440, 180, 2580, 12);
    rowLabel(QStringLiteral("lblStreet"), QStringLiteral("Street"), 615, 1620);
    m_streetBox = nameBox(QStringLiteral("Text1_2"), boxLeft, 570, 5220, 32);
    rowLabel(QStringLiteral("lblCity"), QStringLiteral("City/State-Prov"), 1005, 1620);
    m_cityStateBox = nameBox(QStringLiteral("Text1_4"), boxLeft, 960, 5220, 32);
    rowLabel(QStringLiteral("lblZip"), QStringLiteral("Zip-Pcode-/Crd Card"), 1395, 1680);
    m_postalCodeBox = nameBox(QStringLiteral("Text1_5"), boxLeft, 1350, 1560, 10);
    m_cardNumberBox = nameBox(QStringLiteral("Text1_6"), 3480, 1350, 3540, 20);
    rowLabel(QStringLiteral("lblPhone"), QStringLiteral("Phone1/Phone2"), 1785, 1620);
    m_phone1Box = nameBox(QStringLiteral("Text1_7"), boxLeft, 1740, 2520, 12);
    m_phone2Box = nameBox(QStringLiteral("Text1_8"), 4440, 1740, 2580, 12);
    rowLabel(QStringLiteral("lblEmail"), QStringLiteral("Email Address"), 2175, 1620);
    // Addresses keep their case.
    m_emailBox = box(m_frame, QStringLiteral("Text1_3"), twips(boxLeft, 2130, 3600, 315),
                     {40, std::nullopt, Tracking::AnyChange});
    // Booking from home: the member shown gets a password for the web pages.
    m_webPasswordButton = button(m_frame, QStringLiteral("cmdWebPassword"),
                                 QStringLiteral("&Web Password..."), twips(5520, 2100, 1500, 375));
    connect(m_webPasswordButton, &QPushButton::clicked, this, &MembershipScreen::openWebPassword);
}

void MembershipScreen::openWebPassword()
{
    // Uses the code as the box shows it, not the chosen code. So in add mode a drawn code not yet
    // saved gets the not-found message, as do an empty box, text that gives no 16-bit number, and
    // zero or less.
    const std::optional<qint16> code = numericValue16(trimBlanks(m_codeBox->text()));
    if (!code || *code <= 0 || !m_files.findMemberByCode(*code)) {
        toolkit().warn(this, QStringLiteral("Membership Number Not Found"));
        return;
    }
    // The password screen gets this screen as its parent and is shown with show(), so this method
    // returns at once without waiting for it.
    auto* screen = new WebPasswordScreen(m_files, *code, this);
    screen->show();
}

void MembershipScreen::buildBottomRow()
{
    m_classLabel =
        label(this, QStringLiteral("lblClass"), QStringLiteral("Member Class"), twips(240, 3465, 1200, 255));
    QStringList classes;
    // List position equals class number: form() sends currentIndex as the class and showMember
    // sets the index from the record's class, so this loop's order is what ties the two together.
    for (int memberClass = 0; memberClass < kMemberClasses; ++memberClass)
        classes << classOf(memberClass)->screenName;
    m_classList = list(this, QStringLiteral("Combo1_1"), twips(1440, 3420, 1500, 315), classes);
    label(this, QStringLiteral("lblReservationsMade"), QStringLiteral("Reservations Made"),
          twips(3120, 3465, 1440, 255));
    m_reservationsPanel = panel(this, QStringLiteral("pnlReservations"), twips(4560, 3420, 720, 315));
    m_reservationsPanel->setAlignment(Qt::AlignCenter);

    m_saveButton = button(this, QStringLiteral("Cmd1"), QStringLiteral("Sa&ve"), twips(5400, 3390, 840, 375));
    m_exitButton = button(this, QStringLiteral("Cmd2"), QStringLiteral("E&xit"), twips(6360, 3390, 840, 375));
    m_statusLine = panel(this, QStringLiteral("Panel3D1"), twips(0, 3885, 7440, 315));
}

QList<QLineEdit*> MembershipScreen::recordBoxes() const
{
    // The code box is included so that clearing, the zero blanking in showMember and the hook that
    // clears the added label cover it too; the lookup box is left out, as it is no field of the
    // record.
    return {m_lastNameBox,   m_firstNameBox, m_streetBox, m_cityStateBox, m_postalCodeBox,
            m_cardNumberBox, m_phone1Box,    m_phone2Box, m_emailBox,     m_codeBox};
}

void MembershipScreen::joinControls()
{
    const QList<QWidget*> tabOrder = {m_codeBox,       m_lookupBox,  m_memberList,   m_lastNameBox,
                                      m_firstNameBox,  m_streetBox,  m_cityStateBox, m_postalCodeBox,
                                      m_cardNumberBox, m_phone1Box,  m_phone2Box,    m_emailBox,
                                      m_classList,     m_saveButton, m_exitButton};
    setTabChain(tabOrder);
    // Focus leaving either box goes through eventFilter, which runs codeBoxLeft or lookupBoxLeft.
    m_codeBox->installEventFilter(this);
    m_lookupBox->installEventFilter(this);
    connect(m_memberList, &QComboBox::activated, this, &MembershipScreen::chooseListLine);
    connect(m_classList, &QComboBox::activated, this, [this] { markUnchanged(); });
    // The result is dropped here; save has already shown any refusal or error itself.
    connect(m_saveButton, &QPushButton::clicked, this, [this] { save(); });
    // textEdited fires only on typing, not on setText, so the code drawn after a save leaves the
    // added label in place until the operator types into a record box.
    for (QLineEdit* box : recordBoxes())
        connect(box, &QLineEdit::textEdited, m_addedLabel, &QLabel::clear);
    connect(m_exitButton, &QPushButton::clicked, this, &QWidget::close);
}

void MembershipScreen::setUpTips(StatusTips* tips)
{
    tips->setText(NameTip, QStringLiteral(" Enter name and (optionally) address of member"));
    tips->setText(LookupTip, QStringLiteral(" Enter up to 4 letters of last name or member code"));
    tips->setText(CodeTip, QStringLiteral(" Manual or random PIN entry. See system default settings"));
    tips->setText(ClassTip,
                  QStringLiteral(" Identifies class (juniors,seniors, etc.) for printouts and tee-times"));
    tips->setText(SaveTip, QStringLiteral("Saves membership data and clears entries for next member"));
    tips->setText(FrameTip, QStringLiteral(" "));
    tips->watch(m_frame, FrameTip);
    // The frame carries a blank tip, the email box has none of its own, and the class tip hangs on
    // the class label rather than on the list.
    for (QLineEdit* box : {m_lastNameBox, m_firstNameBox, m_streetBox, m_cityStateBox, m_postalCodeBox,
                           m_cardNumberBox, m_phone1Box, m_phone2Box})
        tips->watch(box, NameTip);
    tips->watch(m_lookupBox, LookupTip);
    tips->watch(m_codeBox, CodeTip);
    tips->watch(m_classLabel, ClassTip);
    tips->watch(m_saveButton, SaveTip);
}

void MembershipScreen::setMode(Mode mode)
{
    // Asking for the mode already set does nothing, so the form keeps what it holds.
    if (mode == m_mode)
        return;
    m_mode = mode;
    // The chosen member is dropped before clearing, so no later save aims at the old record.
    m_currentRecord = 0;
    m_codeAsChosen = 0;
    clearForm();
    applyMode();
}

void MembershipScreen::applyMode()
{
    const bool editing = m_mode == Mode::Edit;
    setWindowTitle(editing ? QStringLiteral("Edit Membership Record")
                           : QStringLiteral("Add Membership Record"));
    m_memberLabel->setVisible(editing);
    m_lookupBox->setVisible(editing);
    m_memberList->setVisible(editing);
    // Cleared on every mode change, so a name from an earlier add never shows after switching back
    // to add mode.
    m_addedLabel->clear();
    m_addedLabel->setVisible(!editing);
    if (editing) {
        m_lookupBox->setFocus();
    } else {
        // Clears even when setMode just did, because the constructor reaches this point without
        // clearing; then a code is drawn and the focus goes to the last name.
        clearForm();
        proposeCode();
        m_lastNameBox->setFocus();
    }
    markUnchanged();
}

void MembershipScreen::clearForm()
{
    fillForm([this] {
        for (QLineEdit* box : recordBoxes())
            box->clear();
        m_lookupBox->clear();
        // Forgetting the last search means typing the same text again searches anew instead of
        // being skipped by lookupBoxLeft.
        m_lookedUp.clear();
        m_memberList->clear();
        m_classList->setCurrentIndex(0);
        m_reservationsPanel->clear();
    });
    markUnchanged();
}

void MembershipScreen::proposeCode()
{
    // Reset first, so a failed refresh or no proposal leaves no drawn code; save then treats the
    // box's code as typed, and a code found taken is refused rather than drawn again.
    m_proposedCode = 0;
    // refreshMembers runs first so the draw works from the member data as it stands now; on
    // failure the box stays as it was.
    if (const FileError error = m_files.refreshMembers()) {
        toolkit().warn(this, error.message());
        return;
    }
    const CodeProposal proposal = proposeMemberCode(m_files, randomSource());
    switch (proposal.outcome) {
    case CodeProposal::Outcome::Proposed:
        m_proposedCode = proposal.code;
        m_codeBox->setText(QString::number(proposal.code));
        break;
    case CodeProposal::Outcome::NoneFree:
        toolkit().warn(this, noFreeCodeMessage());
        break;
    // NotDrawn leaves the code box as clearForm left it, empty, for the operator to type a code.
    case CodeProposal::Outcome::NotDrawn:
        break;
    }
}

void MembershipScreen::showMember(const MemberRecord& member)
{
    fillForm([this, &member] {
        const MemberRecord& m = member;
        // Record text fields are padded with blanks, so trailing blanks are cut for display; the
        // email is trimmed at both ends, matching what the save stores.
        m_codeBox->setText(QString::number(m.memberCode));
        m_lastNameBox->setText(trimTrailingBlanks(m.lastName));
        m_firstNameBox->setText(trimTrailingBlanks(m.firstName));
        m_streetBox->setText(trimTrailingBlanks(m.street));
        m_cityStateBox->setText(trimTrailingBlanks(m.cityState));
        m_postalCodeBox->setText(trimTrailingBlanks(m.postalCode));
        m_cardNumberBox->setText(trimTrailingBlanks(m.cardNumber));
        m_phone1Box->setText(trimTrailingBlanks(m.phone1));
        m_phone2Box->setText(trimTrailingBlanks(m.phone2));
        m_emailBox->setText(trimBlanks(m.email));
        // A class outside the list's range leaves the list at whatever index it already shows.
        if (isMemberClass(m.memberClass))
            m_classList->setCurrentIndex(m.memberClass);
        m_reservationsPanel->setText(QString::number(m.reservationsMade));
        // Boxes holding only a zero are shown empty.
        for (QLineEdit* box : recordBoxes()) {
            // Example: a phone stored as "0" shows empty, and a member code of 0 leaves the code
            // box empty as well.
            const QString shown = trimBlanks(box->text());
            if (shown.isEmpty() || shown == u"0" || shown == u".00")
                box->clear();
        }
    });
    markUnchanged();
}

MemberForm MembershipScreen::form() const
{
    MemberForm form;
    // Texts go out untrimmed; the save strips leading blanks from the fields and trims the email.
    form.code = m_codeBox->text();
    form.lastName = m_lastNameBox->text();
    form.firstName = m_firstNameBox->text();
    form.street = m_streetBox->text();
    form.cityState = m_cityStateBox->text();
    form.postalCode = m_postalCodeBox->text();
    form.cardNumber = m_cardNumberBox->text();
    form.phone1 = m_phone1Box->text();
    form.phone2 = m_phone2Box->text();
    form.email = m_emailBox->text();
    // currentIndex is -1 when nothing is selected; the save clamps a negative class to 0.
    form.memberClass = m_classList->currentIndex();
    return form;
}

bool MembershipScreen::save()
{
    MemberTarget target;
    target.mode = m_mode == Mode::Edit ? MemberTarget::Mode::Edit : MemberTarget::Mode::Add;
    // Lets saveMember draw a fresh code if the drawn one was taken meanwhile, but only while the
    // box still holds that drawn code.
    target.proposedCode = m_proposedCode;
    // The chosen code goes out only while a record is current, so after chooseNobody an edit save
    // is refused with the choose-a-member message.
    target.codeAsChosen = m_currentRecord != 0 ? m_codeAsChosen : qint16(0);
    const MemberSaveAnswer answer = saveMember(m_files, form(), target, randomSource());
    if (answer.isRefused()) {
        toolkit().warn(this, answer.refusal->message);
        // The focus goes to the box the refusal names; the lookup box is shown only in edit mode,
        // so a Lookup refusal in add mode leaves the focus where it is.
        if (answer.refusal->box == MemberBox::Code)
            m_codeBox->setFocus();
        else if (answer.refusal->box == MemberBox::Lookup && m_mode == Mode::Edit)
            m_lookupBox->setFocus();
        return false;
    }
    markSaved();
    if (answer.error) {
        toolkit().warn(this, answer.error.message());
        return false;
    }
    if (m_mode == Mode::Add) {
        const MemberRecord& added = answer.effects.member;
        // Example: code 1234, SMITH and an empty first name give "Member 1234 added: SMITH " and
        // the trim leaves "Member 1234 added: SMITH".
        m_addedLabel->setText(QStringLiteral("Member %1 added: %2 %3")
                                  .arg(added.memberCode)
                                  .arg(trimBlanks(added.lastName), trimBlanks(added.firstName))
                                  .trimmed());
        // clearForm leaves the added label alone, and proposeCode draws the code for the next
        // member.
        clearForm();
        proposeCode();
    } else {
        // What is saved is what the member now has.
        m_currentRecord = answer.effects.recordNumber;
        // Keeping the written code matters when the code was changed: the next save looks the
        // member up by m_codeAsChosen, and the old code would no longer be found.
        m_codeAsChosen = answer.effects.member.memberCode;
        markUnchanged();
    }
    m_lastNameBox->setFocus();
    return true;
}

void MembershipScreen::chooseListLine(int index)
{
    markUnchanged();
    // Public and callable with any index, so out-of-range values such as -1 are ignored.
    if (index < 0 || index >= m_memberList->count())
        return;
    const qint32 code = codeOfListItem(m_memberList, index);
    fillForm([this, code] {
        m_codeBox->setText(QString::number(code));
        m_lookupBox->setText(QString::number(code));
    });
    // With the lookup text recorded, leaving the lookup box next matches m_lookedUp and starts no
    // new search that would drop this member.
    m_lookedUp = m_lookupBox->text();
    // Only 1..32767 passes, so the cast below keeps the value; zero, negatives and larger numbers
    // beep and load nothing.
    if (code <= 0 || code > 32767) {
        beep();
        return;
    }
    const FileSet::MemberSearch found = m_files.findMemberByCode(static_cast<qint16>(code));
    if (found.error) {
        toolkit().warn(this, found.error.message());
        return;
    }
    // A code no longer in the file, for instance after a purge elsewhere, beeps and loads nothing.
    if (!found) {
        beep();
        return;
    }
    // These two tell save which record to rewrite and which code the member had when chosen.
    m_currentRecord = found->recordNumber;
    m_codeAsChosen = found->record.memberCode;
    showMember(found->record);
    m_lastNameBox->setFocus();
}

void MembershipScreen::lookupBoxLeft()
{
    if (m_mode != Mode::Edit)
        return;
    const QString text = trimBlanks(m_lookupBox->text());
    // Leaving the box as the last search or choice left it changes nothing:
    // the member shown keeps what was typed for it.
    if (!text.isEmpty() && text == m_lookedUp)
        return;
    m_lookedUp = text;
    m_memberList->clear();
    // An emptied lookup box only clears the list; the member shown stays chosen.
    if (text.isEmpty())
        return;
    // A new search: the member shown before is no longer the one a save
    // would write, so nothing is chosen until a line is picked.
    chooseNobody();
    // fillMemberList returns the line to choose, or a negative value for none; chooseListLine then
    // loads that member as a click would.
    const int selected = fillMemberList(m_memberList, m_files, text);
    markUnchanged();
    if (selected >= 0)
        chooseListLine(selected);
}

void MembershipScreen::chooseNobody()
{
    // Unlike clearForm, this keeps the lookup box and list, since the search about to run fills
    // them.
    m_currentRecord = 0;
    m_codeAsChosen = 0;
    fillForm([this] {
        for (QLineEdit* box : recordBoxes())
            box->clear();
        m_classList->setCurrentIndex(0);
        m_reservationsPanel->clear();
    });
    markUnchanged();
}

void MembershipScreen::codeBoxLeft()
{
    const QString text = trimBlanks(m_codeBox->text());
    // An empty box is left to Save, so the operator is never held in it.
    if (text.isEmpty())
        return;
    const qint32 code = numericValue(text);
    const bool editing = m_mode == Mode::Edit;
    // In add mode with drawn codes, a typed code in 100..32767 is left to the save's check under
    // the lock; a code outside that range is still answered here at once.
    if (!editing && m_files.settings().codeSelection.selection() != CodeSelection::Typed && code >= 100 &&
        code <= 32767)
        return; // with drawn codes a typed one is checked when saved
    // Passes the chosen member's code in edit mode and 0 when adding, the same way saveMember
    // calls checkMemberCode.
    const CodeCheck check = checkMemberCode(m_files, code, editing ? m_codeAsChosen : 0);
    if (check == CodeCheck::Ok) {
        // The box is rewritten with the number read from its text.
        m_codeBox->setText(QString::number(code));
        return;
    }
    toolkit().warn(this, codeCheckMessage(check));
    // Example: while editing member 250, typing 300 that another member holds warns and puts 250
    // back; any other failure, or no member chosen, empties the box.
    if (editing && check == CodeCheck::InUse && m_codeAsChosen != 0)
        m_codeBox->setText(QString::number(m_codeAsChosen));
    else
        m_codeBox->clear();
    // The focus returns to the code box so the code is corrected before moving on.
    m_codeBox->setFocus();
}

bool MembershipScreen::eventFilter(QObject* watched, QEvent* event)
{
    // m_checkingCode blocks re-entry: a warning shown from a handler can take the focus, and the
    // FocusOut that follows would otherwise start a second check while the first still runs.
    if (event->type() == QEvent::FocusOut && !m_checkingCode) {
        m_checkingCode = true;
        if (watched == m_codeBox)
            codeBoxLeft();
        else if (watched == m_lookupBox)
            lookupBoxLeft();
        m_checkingCode = false;
    }
    // The event is never consumed here; it goes on to the base class as usual.
    return QWidget::eventFilter(watched, event);
}
