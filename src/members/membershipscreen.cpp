#include "members/membershipscreen.h"

#include "data/conventions.h"
#include "data/fileset.h"
#include "data/randomsource.h"
#include "members/membercodes.h"
#include "members/memberlistbox.h"
#include "members/memberlookup.h"
#include "ui/help.h"
#include "ui/keyfilter.h"
#include "ui/scaling.h"
#include "ui/statustips.h"
#include "ui/placement.h"
#include "ui/toolkit.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

MembershipScreen::MembershipScreen(FileSet& files, Mode mode, QWidget* parent)
    : QWidget(parent, Qt::Window), m_files(files), m_mode(mode)
{
    setObjectName(QStringLiteral("adm"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(7440 / 15, 4200 / 15);

    const auto makeBox = [this](QWidget* parent, int index, const QRect& geometry, int width, std::optional<KeyMode> filter) {
        auto* b = new QLineEdit(parent);
        b->setObjectName(QStringLiteral("Text1_%1").arg(index));
        b->setGeometry(geometry);
        b->setMaxLength(width);
        if (filter)
            KeyFilter::install(b, *filter);
        m_boxes[static_cast<size_t>(index)] = b;
        return b;
    };
    const auto makeLabel = [](QWidget* parent, const QString& name, const QString& text, const QRect& geometry) {
        auto* l = new QLabel(text, parent);
        l->setObjectName(name);
        l->setGeometry(geometry);
        return l;
    };

    makeBox(this, 9, twips(240, 165, 1080, 315), 5, KeyMode::Digits)->setToolTip(QStringLiteral("Member code"));
    m_memberLabel = makeLabel(this, QStringLiteral("lblMember"), QStringLiteral("Member"), twips(1560, 210, 720, 255));
    makeBox(this, 15, twips(2280, 165, 1200, 315), 15, KeyMode::Capitals);
    m_memberList = new QComboBox(this);
    m_memberList->setObjectName(QStringLiteral("Combo1_3"));
    m_memberList->setGeometry(twips(3600, 165, 3600, 315));

    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setGeometry(twips(120, 570, 7200, 2730));
    const int labelLeft = 120;
    const int boxLeft = 1800;
    makeLabel(frame, QStringLiteral("lblName"), QStringLiteral("Last/First Name"), twips(labelLeft, 225, 1620, 255));
    makeBox(frame, 0, twips(boxLeft, 180, 2520, 315), 15, KeyMode::Capitals);
    makeBox(frame, 1, twips(4440, 180, 2580, 315), 12, KeyMode::Capitals);
    makeLabel(frame, QStringLiteral("lblStreet"), QStringLiteral("Street"), twips(labelLeft, 615, 1620, 255));
    makeBox(frame, 2, twips(boxLeft, 570, 5220, 315), 32, KeyMode::Capitals);
    makeLabel(frame, QStringLiteral("lblCity"), QStringLiteral("City/State-Prov"), twips(labelLeft, 1005, 1620, 255));
    makeBox(frame, 4, twips(boxLeft, 960, 5220, 315), 32, KeyMode::Capitals);
    makeLabel(frame, QStringLiteral("lblZip"), QStringLiteral("Zip-Pcode-/Crd Card"), twips(labelLeft, 1395, 1680, 255));
    makeBox(frame, 5, twips(boxLeft, 1350, 1560, 315), 10, KeyMode::Capitals);
    makeBox(frame, 6, twips(3480, 1350, 3540, 315), 20, KeyMode::Capitals);
    makeLabel(frame, QStringLiteral("lblPhone"), QStringLiteral("Phone1/Phone2"), twips(labelLeft, 1785, 1620, 255));
    makeBox(frame, 7, twips(boxLeft, 1740, 2520, 315), 12, KeyMode::Capitals);
    makeBox(frame, 8, twips(4440, 1740, 2580, 315), 12, KeyMode::Capitals);
    makeLabel(frame, QStringLiteral("lblEmail"), QStringLiteral("Email Address"), twips(labelLeft, 2175, 1620, 255));
    makeBox(frame, 3, twips(boxLeft, 2130, 5220, 315), 40, std::nullopt);

    makeLabel(this, QStringLiteral("lblClass"), QStringLiteral("Member Class"), twips(240, 3465, 1200, 255));
    m_classList = new QComboBox(this);
    m_classList->setObjectName(QStringLiteral("Combo1_1"));
    m_classList->setGeometry(twips(1440, 3420, 1500, 315));
    for (int k = 0; k < 6; ++k)
        m_classList->addItem(classOf(k)->screenName);
    makeLabel(this, QStringLiteral("lblReservationsMade"), QStringLiteral("Reservations Made"),
              twips(3120, 3465, 1440, 255));
    m_reservations = new QLabel(this);
    m_reservations->setObjectName(QStringLiteral("pnlReservations"));
    m_reservations->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_reservations->setAlignment(Qt::AlignCenter);
    m_reservations->setGeometry(twips(4560, 3420, 720, 315));

    auto* saveButton = new QPushButton(QStringLiteral("Sa&ve"), this);
    saveButton->setObjectName(QStringLiteral("Cmd1"));
    saveButton->setGeometry(twips(5400, 3390, 840, 375));
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    auto* exitButton = new QPushButton(QStringLiteral("E&xit"), this);
    exitButton->setObjectName(QStringLiteral("Cmd2"));
    exitButton->setGeometry(twips(6360, 3390, 840, 375));
    connect(exitButton, &QPushButton::clicked, this, &QWidget::close);

    m_statusLine = new QLabel(this);
    m_statusLine->setObjectName(QStringLiteral("Panel3D1"));
    m_statusLine->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_statusLine->setGeometry(twips(0, 3885, 7440, 315));

    const QList<QWidget*> tabOrder = {box(9), box(15), m_memberList, box(0), box(1), box(2), box(4), box(5),
                                      box(6), box(7), box(8), box(3), m_classList, saveButton, exitButton};
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 8, 15})
        connect(box(i), &QLineEdit::textChanged, this, [this] {
            if (m_filling)
                return;
            // Typing after a save starts entries of their own, which the
            // exit question must not drop.
            m_changed = true;
            m_saved = false;
        });
    box(9)->installEventFilter(this);
    box(15)->installEventFilter(this);
    connect(m_memberList, &QComboBox::activated, this, &MembershipScreen::chooseListLine);
    connect(m_classList, &QComboBox::activated, this, [this] { m_changed = false; });

    auto* tips = new StatusTips(this, m_statusLine, m_files.settings());
    tips->setText(1, QStringLiteral(" Enter name and (optionally) address of member"));
    tips->setText(2, QStringLiteral(" Enter up to 4 letters of last name or member code"));
    tips->setText(3, QStringLiteral(" Manual or random PIN entry. See system default settings"));
    tips->setText(4, QStringLiteral(" Identifies class (juniors,seniors, etc.) for printouts and tee-times"));
    tips->setText(5, QStringLiteral("Saves membership data and clears entries for next member"));
    tips->setText(6, QStringLiteral(" "));
    tips->watch(this, 0);
    tips->watch(frame, 6);
    for (int i : {0, 1, 2, 4, 5, 6, 7, 8})
        tips->watch(box(i), 1);
    tips->watch(box(15), 2);
    tips->watch(box(9), 3);
    tips->watch(findChild<QWidget*>(QStringLiteral("lblClass")), 4);
    tips->watch(saveButton, 5);
    FormScaler::attach(this);

    // Load.
    centreOnScreen(this);
    applyMode();
}

void MembershipScreen::setMode(Mode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    m_currentRecord = 0;
    m_codeAsChosen = 0;
    m_nameAsChosen.clear();
    clearForm();
    applyMode();
}

void MembershipScreen::applyMode()
{
    const bool editing = m_mode == Mode::Edit;
    setWindowTitle(editing ? QStringLiteral("Edit Membership Record") : QStringLiteral("Add Membership Record"));
    m_memberLabel->setVisible(editing);
    box(15)->setVisible(editing);
    m_memberList->setVisible(editing);
    if (editing) {
        box(15)->setFocus();
    } else {
        clearForm();
        proposeCode();
        box(0)->setFocus();
    }
    m_changed = false;
}

void MembershipScreen::clearForm()
{
    m_filling = true;
    for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 15})
        box(i)->clear();
    m_memberList->clear();
    m_classList->setCurrentIndex(0);
    m_reservations->clear();
    m_filling = false;
    m_changed = false;
}

void MembershipScreen::proposeCode()
{
    const CodeProposal proposal = proposeMemberCode(m_files, randomSource());
    switch (proposal.outcome) {
    case CodeProposal::Outcome::Proposed:
        box(9)->setText(QString::number(proposal.code));
        break;
    case CodeProposal::Outcome::NoneFree:
        toolkit().warn(this, QStringLiteral("Every member code of the random range is in use. Enter a code of 100 or over."));
        break;
    case CodeProposal::Outcome::NotDrawn:
        break;
    }
}

void MembershipScreen::showMember(const MemberRecord& m)
{
    m_filling = true;
    box(9)->setText(QString::number(m.memberCode));
    box(0)->setText(trimTrailingBlanks(m.lastName));
    box(1)->setText(trimTrailingBlanks(m.firstName));
    box(2)->setText(trimTrailingBlanks(m.street));
    box(4)->setText(trimTrailingBlanks(m.cityState));
    box(5)->setText(trimTrailingBlanks(m.postalCode));
    box(6)->setText(trimTrailingBlanks(m.cardNumber));
    box(7)->setText(trimTrailingBlanks(m.phone1));
    box(8)->setText(trimTrailingBlanks(m.phone2));
    box(3)->setText(trimBlanks(m.email));
    if (m.memberClass >= 0 && m.memberClass <= 5)
        m_classList->setCurrentIndex(m.memberClass);
    m_reservations->setText(QString::number(m.reservationsMade));
    // Boxes holding only a zero are shown empty.
    for (int i = 0; i <= 9; ++i) {
        const QString t = trimBlanks(box(i)->text());
        if (t.isEmpty() || t == u"0" || t == u".00")
            box(i)->clear();
    }
    m_filling = false;
    m_changed = false;
}

void MembershipScreen::copyFormInto(MemberRecord& m) const
{
    // Leading blanks go; the record pads the rest.
    const auto text = [this](int i) {
        const QString t = box(i)->text();
        qsizetype start = 0;
        while (start < t.size() && t.at(start) == u' ')
            ++start;
        return t.mid(start);
    };
    m.lastName = text(0);
    m.firstName = text(1);
    m.street = text(2);
    m.cityState = text(4);
    m.postalCode = text(5);
    m.cardNumber = text(6);
    m.phone1 = text(7);
    m.phone2 = text(8);
    m.email = box(3)->text().trimmed();
    m.memberCode = static_cast<qint16>(numericValue(box(9)->text()));
    m.memberClass = static_cast<qint16>(std::max(0, m_classList->currentIndex()));
}

bool MembershipScreen::save()
{
    if (m_mode == Mode::Edit && m_currentRecord == 0) {
        toolkit().warn(this, QStringLiteral("Choose a member from the list before saving."));
        return false;
    }
    if (trimBlanks(box(0)->text()).isEmpty()) {
        toolkit().warn(this, QStringLiteral("Enter a Member Name!"));
        return false;
    }
    const qint32 code = numericValue(box(9)->text());
    if (code == 0) {
        toolkit().warn(this, QStringLiteral("Enter a Member Code!"));
        return false;
    }
    // The code is checked again here: a save by its key never leaves the code box.
    const CodeCheck check = checkMemberCode(m_files, code, m_mode == Mode::Edit ? m_codeAsChosen : 0);
    if (check != CodeCheck::Ok) {
        toolkit().warn(this, codeCheckMessage(check));
        box(9)->setFocus();
        return false;
    }
    m_saved = true;

    if (m_mode == Mode::Add) {
        MemberRecord member; // every field cleared
        copyFormInto(member);
        FileError error;
        if (m_files.addMember(member, &error) == 0) {
            toolkit().warn(this, error.code == FileError::Overflow
                               ? QStringLiteral("The member file is full; no member can be added.")
                               : error.message());
            return false;
        }
        clearForm();
        proposeCode();
    } else {
        MemberRecord member = m_files.readMember(m_currentRecord);
        copyFormInto(member);
        if (const FileError error =
                m_files.rewriteMember(m_currentRecord, member, m_nameAsChosen, m_codeAsChosen)) {
            toolkit().warn(this, error.message());
            return false;
        }
        // What is saved is what the member now has.
        m_nameAsChosen = member.lastName;
        m_codeAsChosen = member.memberCode;
        m_changed = false;
    }
    box(0)->setFocus();
    return true;
}

void MembershipScreen::chooseListLine(int index)
{
    m_changed = false;
    if (index < 0 || index >= m_memberList->count())
        return;
    const qint32 code = codeOfListItem(m_memberList, index);
    m_filling = true;
    box(9)->setText(QString::number(code));
    box(15)->setText(QString::number(code));
    m_filling = false;
    const auto found = code > 0 && code <= 32767 ? m_files.findMemberByCode(static_cast<qint16>(code)) : std::nullopt;
    if (!found) {
        beep();
        return;
    }
    m_currentRecord = found->recordNumber;
    m_codeAsChosen = found->record.memberCode;
    m_nameAsChosen = found->record.lastName;
    showMember(found->record);
    box(0)->setFocus();
}

void MembershipScreen::lookupBoxLeft()
{
    if (m_mode != Mode::Edit)
        return;
    m_memberList->clear();
    const QString text = trimBlanks(box(15)->text());
    if (text.isEmpty())
        return;
    const int selected = fillMemberList(m_memberList, m_files, text);
    m_changed = false;
    if (selected >= 0)
        chooseListLine(selected);
}

void MembershipScreen::codeBoxLeft()
{
    const QString text = trimBlanks(box(9)->text());
    // An empty box is left to Save, so the operator is never held in it.
    if (text.isEmpty())
        return;
    const qint32 code = numericValue(text);
    const bool editing = m_mode == Mode::Edit;
    if (!editing && m_files.settings().codeSelection.selection() != CodeSelection::Typed && code >= 100 && code <= 32767)
        return; // with drawn codes a typed one is checked when saved
    const CodeCheck check = checkMemberCode(m_files, code, editing ? m_codeAsChosen : 0);
    if (check == CodeCheck::Ok) {
        box(9)->setText(QString::number(code));
        return;
    }
    toolkit().warn(this, codeCheckMessage(check));
    if (editing && check == CodeCheck::InUse && m_codeAsChosen != 0)
        box(9)->setText(QString::number(m_codeAsChosen));
    else
        box(9)->clear();
    box(9)->setFocus();
}

bool MembershipScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && !m_checkingCode) {
        m_checkingCode = true;
        if (watched == box(9))
            codeBoxLeft();
        else if (watched == box(15))
            lookupBoxLeft();
        m_checkingCode = false;
    }
    return QWidget::eventFilter(watched, event);
}

void MembershipScreen::contextMenuEvent(QContextMenuEvent* event)
{
    showHelpTopic(30);
    event->accept();
}

void MembershipScreen::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void MembershipScreen::closeEvent(QCloseEvent* event)
{
    if (!m_saved && m_changed && !trimBlanks(box(9)->text()).isEmpty()) {
        if (toolkit().askTitleOnly(this, Toolkit::Icon::Question, QStringLiteral("Save Entries?"),
                                   Toolkit::Buttons::YesNo) ==
            Toolkit::Answer::Yes)
            save();
    }
    m_saved = false;
    event->accept();
}
