/*
 * Sets up the member listing or mailing labels and starts the report. The constructor builds the
 * controls, wires their signals, then calls applyMode, which resets the form for the current mode.
 * The selection list decides which of the class list and the member search are shown. In label
 * mode the destination options decide whether label sizes are shown. Leaving the search box looks
 * members up and fills the member list; picking one loads m_member from the files by its code.
 * Continue turns the controls into a request, builds the report under a busy pointer and hands it
 * to runChosenReport.
 */
#include "reports/selectionscreen.h"

#include "data/conventions.h"
#include "data/fileset.h"
#include "members/memberlistbox.h"
#include "reports/labels.h"
#include "reports/listing.h"
#include "reports/reportoptions.h"
#include "ui/help.h"
#include "ui/placement.h"
#include "ui/toolkit.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// These are in the same units as twips(), since kWidth is also the status line's width, so the
// status line spans the whole screen.
constexpr int kWidth = 6480;
constexpr int kHeight = 2595;

// These texts are both shown in the selection list and matched by selection(). Any item that
// differs from all three reads as Total.
const QString kTotal = QStringLiteral("Total");
const QString kByClass = QStringLiteral("By Class");
const QString kSingle = QStringLiteral("Single");

} // namespace

SelectionScreen::SelectionScreen(FileSet& files, Mode mode, QWidget* parent)
    : ScreenWindow(files,
                   {QStringLiteral("sel"),
                    QStringLiteral("Selection"),
                    kWidth,
                    kHeight,
                    HelpTopic::kListingAndLabels,
                    {},
                    // Esc closes the screen from any control that has no use
                    // for it; an open drop-down list closes first.
                    ScreenDesign::Escape::Closes},
                   parent),
      m_files(files), m_mode(mode)
{
    // The controls must exist before joinControls connects them, and applyMode comes last so its
    // explicit calls find every control built and wired.
    buildControls();
    joinControls();
    finishScreen();
    m_statusLine->setText(QStringLiteral(" Use monospaced 12 point fonts"));
    applyMode();
}

void SelectionScreen::buildControls()
{
    m_selectionList = list(this, QStringLiteral("Combo1"), twips(240, 240, 1680, 315));
    QStringList classes;
    // Each class's list index is its member class number, and request() passes currentIndex() on
    // as memberClass.
    for (int memberClass = 0; memberClass < kMemberClasses; ++memberClass)
        classes << classOf(memberClass)->screenName;
    m_classList = list(this, QStringLiteral("Combo2"), twips(2040, 240, 1800, 315), classes);

    m_memberLabel =
        label(this, QStringLiteral("Label2"), QStringLiteral("Member"), twips(240, 825, 780, 255));
    m_searchFrame = new QGroupBox(this);
    m_searchFrame->setObjectName(QStringLiteral("Frame1"));
    m_searchFrame->setGeometry(twips(1020, 645, 1500, 570));
    m_searchBox = box(m_searchFrame, QStringLiteral("Text1"), twips(75, 165, 1350, 315),
                      {15, KeyMode::Capitals, Tracking::None});
    m_memberList = list(this, QStringLiteral("Combo4"), twips(2640, 795, 3600, 315));

    m_labelSizeLabel =
        label(this, QStringLiteral("Label1"), QStringLiteral("Label Sizes"), twips(240, 1335, 1800, 255));
    QStringList sizes;
    // The size's list index is what request() passes on as labelSize.
    for (const LabelSize& size : labelSizes())
        sizes << size.caption;
    m_labelSizeList = list(this, QStringLiteral("Combo3"), twips(240, 1590, 2280, 315), sizes);

    m_destinationFrame = new QGroupBox(this);
    m_destinationFrame->setObjectName(QStringLiteral("Frame2"));
    m_destinationFrame->setGeometry(twips(2640, 1290, 1560, 780));
    m_displayOption = makeOption(m_destinationFrame, QStringLiteral("Opt1"), QStringLiteral("&Display"),
                                 twips(150, 165, 1290, 255));
    m_printOption = makeOption(m_destinationFrame, QStringLiteral("Opt2"), QStringLiteral("&Print"),
                               twips(150, 450, 1290, 255));

    m_continueButton =
        button(this, QStringLiteral("cmd1"), QStringLiteral("&Continue"), twips(4560, 1305, 1320, 375));
    m_exitButton =
        button(this, QStringLiteral("cmd2"), QStringLiteral("E&xit"), twips(4560, 1725, 1320, 375));
    m_statusLine = panel(this, QStringLiteral("Panel3D9"), twips(0, 2280, kWidth, 315));
}

void SelectionScreen::joinControls()
{
    setTabChain({m_selectionList, m_classList, m_searchBox, m_memberList, m_labelSizeList, m_displayOption,
                 m_printOption, m_continueButton, m_exitButton});
    tabToChosenOption({m_displayOption, m_printOption});
    // The screen watches the search box's focus-out in eventFilter to start the member lookup.
    m_searchBox->installEventFilter(this);
    connect(m_selectionList, &QComboBox::currentIndexChanged, this, &SelectionScreen::selectionChosen);
    // toggled fires for the option turned off as well as the one turned on. Testing `on` runs
    // destinationChosen once per change.
    connect(m_displayOption, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            destinationChosen();
    });
    connect(m_printOption, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            destinationChosen();
    });
    // activated fires only on a user's pick, not on setCurrentIndex. A member preselected by the
    // search is therefore passed to memberChosen by searchBoxLeft itself.
    connect(m_memberList, &QComboBox::activated, this, &SelectionScreen::memberChosen);
    connect(m_continueButton, &QPushButton::clicked, this, &SelectionScreen::continueCommand);
    connect(m_exitButton, &QPushButton::clicked, this, &QWidget::close);
}

void SelectionScreen::setMode(Mode mode)
{
    // Asking for the mode already shown leaves the form as the user left it; only a real change
    // resets it.
    if (mode == m_mode)
        return;
    m_mode = mode;
    applyMode();
}

void SelectionScreen::applyMode()
{
    const bool labels = m_mode == Mode::Labels;
    // One window serves both: the caption says which is being set up.
    setWindowTitle(QStringLiteral("Selection - ") +
                   (labels ? QStringLiteral("Mailing Labels") : QStringLiteral("Membership Listing")));
    fillForm([this, labels] {
        // The blocker keeps selectionChosen from running on every clear and addItems. It is called
        // once at 439 instead, with the list complete.
        const QSignalBlocker quiet(m_selectionList);
        m_selectionList->clear();
        // Single is offered for labels alone, so in listing mode selection() is never Single.
        m_selectionList->addItems(labels ? QStringList{kTotal, kByClass, kSingle}
                                         : QStringList{kTotal, kByClass});
        m_selectionList->setCurrentIndex(0);
        m_classList->setCurrentIndex(0);
        m_labelSizeList->setCurrentIndex(0);
        m_searchBox->clear();
        forgetMember();
    });
    selectionChosen();
    // A listing is read on the screen first; labels go onto label stock.
    (labels ? m_printOption : m_displayOption)->setChecked(true);
    destinationChosen();
    m_selectionList->setFocus();
}

MemberSelection SelectionScreen::selection() const
{
    // The choice is read back by its shown text, so an empty list reads as Total.
    const QString chosen = m_selectionList->currentText();
    if (chosen == kByClass)
        return MemberSelection::ByClass;
    if (chosen == kSingle)
        return MemberSelection::Single;
    return MemberSelection::Total;
}

void SelectionScreen::selectionChosen()
{
    const MemberSelection chosen = selection();
    const bool single = chosen == MemberSelection::Single;
    m_classList->setVisible(chosen == MemberSelection::ByClass);
    // The member search belongs to "Single" alone: shown with any other
    // choice it would look as if it narrowed the report.
    m_memberLabel->setVisible(single);
    m_searchFrame->setVisible(single);
    m_memberList->setVisible(single);
    if (!single)
        return;
    // One label is always printed, on the first size unless chosen again.
    m_printOption->setChecked(true);
    m_labelSizeList->setCurrentIndex(0);
    m_searchBox->setFocus();
}

void SelectionScreen::destinationChosen()
{
    // A listing has no label stock, so the sizes stay hidden whichever destination is chosen.
    if (m_mode != Mode::Labels) {
        showLabelSizes(false);
        return;
    }
    if (m_printOption->isChecked()) {
        showLabelSizes(true);
        // Each time Print is chosen the size goes back to the first one.
        m_labelSizeList->setCurrentIndex(0);
        return;
    }
    showLabelSizes(false);
    // With Single, Display cannot stay chosen. Checking Print re-enters this method through
    // toggled, which shows the sizes again.
    if (selection() == MemberSelection::Single)
        m_printOption->setChecked(true);
}

void SelectionScreen::showLabelSizes(bool shown)
{
    m_labelSizeLabel->setVisible(shown);
    m_labelSizeList->setVisible(shown);
}

void SelectionScreen::searchBoxLeft()
{
    // The old member goes first, so text changed to something unmatched leaves no member chosen.
    forgetMember();
    const QString text = trimBlanks(m_searchBox->text());
    if (text.isEmpty() || selection() != MemberSelection::Single)
        return;
    // A non-negative return is the list item already selected. It is applied directly because a
    // programmatic selection sends no activated.
    const int selected = fillMemberList(m_memberList, m_files, text);
    if (selected >= 0)
        memberChosen(selected);
}

void SelectionScreen::memberChosen(int index)
{
    m_member.reset();
    const qint32 code = codeOfListItem(m_memberList, index);
    // The code must fit a positive qint16 before findMemberByCode can take it: 40000 or 0 beeps
    // and leaves m_member empty.
    if (code <= 0 || code > 32767) {
        beep();
        return;
    }
    // The search box shows the chosen member's code instead of the typed text.
    m_searchBox->setText(QString::number(code));
    const FileSet::MemberSearch found = m_files.findMemberByCode(static_cast<qint16>(code));
    // A file failure is reported to the user and a code that is not found only beeps; in both
    // cases m_member stays empty.
    if (found.error) {
        showFileFailure(this, found.error);
        return;
    }
    if (!found) {
        beep();
        return;
    }
    m_member = found->record;
}

void SelectionScreen::forgetMember()
{
    m_member.reset();
    // The list is cleared too, so nothing shown can suggest a member is still chosen.
    m_memberList->clear();
}

MemberReportRequest SelectionScreen::request() const
{
    MemberReportRequest request;
    // This screen only ever asks for Printer or Display, never Nowhere.
    request.destination =
        m_printOption->isChecked() ? ReportDestination::Printer : ReportDestination::Display;
    request.selection = selection();
    // Class and label size go along whatever the selection is, while the member goes only for
    // Single.
    request.memberClass = m_classList->currentIndex();
    request.labelSize = m_labelSizeList->currentIndex();
    if (request.selection == MemberSelection::Single)
        request.member = m_member;
    return request;
}

void SelectionScreen::continueCommand()
{
    const MemberReportRequest chosen = request();
    // Without a member chosen a single label would print an empty page.
    if (chosen.selection == MemberSelection::Single && !chosen.member) {
        beep();
        returnTo(m_searchBox);
        return;
    }
    BuiltReport built;
    {
        // The block limits the busy pointer to building the report, before the run opens its
        // dialogs.
        BusyPointer busy;
        built = m_mode == Mode::Listing ? buildMemberListing(m_files, chosen)
                                        : buildMemberLabels(m_files, chosen);
    }
    // parentWidget() is the main screen given to the constructor, which the run hides.
    runChosenReport(this, parentWidget(), chosen.destination, built);
}

bool SelectionScreen::eventFilter(QObject* watched, QEvent* event)
{
    // m_searching stops a second lookup starting while one runs, for example when a beep or a
    // failure box moves the focus again.
    if (watched == m_searchBox && event->type() == QEvent::FocusOut && !m_searching) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Another window or a list's pop-up took the keyboard for a while;
        // and on the way to Exit a search would only hold the user up.
        const bool leftForGood = reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
                                 QApplication::focusWidget() != m_exitButton;
        if (leftForGood) {
            m_searching = true;
            searchBoxLeft();
            m_searching = false;
        }
    }
    // The filter only observes: every event, focus-out included, goes on to the base class.
    return ScreenWindow::eventFilter(watched, event);
}
