/*
 * Shows and edits the tee-time booking rules of one course at a time: a course list picks the
 * course, the boxes and check boxes below show its rules, and Save or Exit write them back. The
 * constructor builds the boxes, check boxes, random-sort frame and bottom row, then joins them and
 * sets up the status tips. Only after that are the course list added and course 1 shown. Filling
 * goes through courseDefaultsOf and saving through saveCourseDefaults, whose refusal names a box
 * that save brings back into view. The start and end boxes are watched by the event filter, so a
 * time is normalised or refused when the user moves to another entry.
 */
#include "settings/teetimedefaultsscreen.h"

#include "data/conventions.h"
#include "data/fileset.h"
#include "settings/entries.h"
#include "teesheet/sheet.h"
#include "ui/courselist.h"
#include "ui/help.h"
#include "ui/placement.h"
#include "ui/statustips.h"
#include "ui/toolkit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTime>
#include <QTimer>

namespace {

// Tip ids start right after StatusTips::kNoTip, so each tip below gets its own number for setText
// and watch.
enum Tip {
    NoTip = StatusTips::kNoTip,
    RandomSortTip,
    MinLeadTip,
    MaxLeadTip,
    IntervalTip,
    GuestTip,
    AlternateTip,
    NamesTip,
    SinglesTip,
    ShowRandomTip,
    TwosomesCheckTip,
    CartsCheckTip,
    TwosomesTip,
    CartsTip,
    SaveTip,
    TimesTip,
};

} // namespace

TeeTimeDefaultsScreen::TeeTimeDefaultsScreen(FileSet& files, QWidget* parent)
    : ScreenWindow(files,
                   {QStringLiteral("tup"), QStringLiteral("Tee -Time Reservation Default Settings "), 6960,
                    4710, HelpTopic::kTeeTimeDefaults},
                   parent),
      m_files(files)
{
    buildBoxes();
    buildCheckBoxes();
    buildRandomSortFrame();
    buildBottomRow();
    joinControls();
    setUpTips(finishScreen(m_statusLine));

    // The course list is made after joinControls, so it is outside that tab chain; setTabOrder
    // puts it in front of the first box.
    m_courseList = new CourseList(this, QStringLiteral("Combo1"), twips(120, 120, 3120, 315));
    showCourseNames();
    // Combo indexes start at 0 while courses are numbered from 1, so index 0 shows course 1.
    connect(m_courseList, &QComboBox::activated, this, [this](int index) { showCourse(index + 1); });
    setTabOrder(m_courseList, m_minLeadBox);
    // Filling the form comes last, so every control it touches already exists.
    chooseCourse(1);
}

// Building ---------------------------------------------------------------------

void TeeTimeDefaultsScreen::buildBoxes()
{
    // Each label sits 45 twips lower than its box so its text lines up with the box's text; the
    // caller gives each row's top in twips.
    const auto row = [this](const QString& labelName, const QString& caption, const QString& boxName, int top,
                            int maxLength, KeyMode keys) {
        label(this, labelName, caption, twips(120, top + 45, 2280, 255));
        return box(this, boxName, twips(2460, top, 840, 315), {maxLength, keys, Tracking::AnyChange});
    };
    m_minLeadBox = row(QStringLiteral("lblMinLead"), QStringLiteral("Minimum Days Lead Time"),
                       QStringLiteral("Text1_0"), 540, 5, KeyMode::Digits);
    m_maxLeadBox = row(QStringLiteral("lblMaxLead"), QStringLiteral("Maximum Days Lead Time"),
                       QStringLiteral("Text1_1"), 900, 5, KeyMode::Digits);
    m_intervalBox = row(QStringLiteral("lblInterval"), QStringLiteral("Minutes Between Tee-Offs"),
                        QStringLiteral("Text1_2"), 1260, 8, KeyMode::Decimal);
    m_guestBox = row(QStringLiteral("lblGuest"), QStringLiteral("Guest Entry Number"),
                     QStringLiteral("Text1_3"), 1620, 5, KeyMode::Digits);
    m_startBox = row(QStringLiteral("lblStart"), QStringLiteral("Start Time"), QStringLiteral("Text1_7"),
                     1980, 5, KeyMode::Digits);
    m_endBox = row(QStringLiteral("lblEnd"), QStringLiteral("End Time"), QStringLiteral("Text1_8"), 2340, 5,
                   KeyMode::Digits);

    m_twosomesLabel = label(this, QStringLiteral("lblTwosomes"), QStringLiteral("Number  Allowed AM/PM"),
                            twips(3660, 1665, 1920, 255));
    // The twosome and cart count boxes share these options: a length of five and digit keys only.
    constexpr BoxOptions kCountBox = {5, KeyMode::Digits, Tracking::AnyChange};
    m_twosomesAmBox = box(this, QStringLiteral("Text1_4"), twips(5640, 1620, 570, 315), kCountBox);
    m_twosomesPmBox = box(this, QStringLiteral("Text1_5"), twips(6270, 1620, 570, 315), kCountBox);
    m_cartsLabel = label(this, QStringLiteral("lblCarts"), QStringLiteral("Number Available"),
                         twips(3660, 2385, 1920, 255));
    m_cartsBox = box(this, QStringLiteral("Text1_6"), twips(5640, 2340, 570, 315), kCountBox);
}

void TeeTimeDefaultsScreen::buildCheckBoxes()
{
    const auto ruleCheck = [this](const QString& name, const QString& caption, int top) {
        return check(this, name, caption, twips(3540, top, 3300, 285), Tracking::UserEdits);
    };
    m_alternateCheck = ruleCheck(QStringLiteral("chk1_0"), QStringLiteral("Alternate Members/Guests"), 120);
    m_namesCheck = ruleCheck(QStringLiteral("chk1_1"), QStringLiteral("Enter Names in Foursome"), 420);
    m_singlesCheck =
        ruleCheck(QStringLiteral("chk1_2"), QStringLiteral("Allow Grouping Singles with 3's"), 720);
    m_showRandomCheck = ruleCheck(QStringLiteral("chk1_3"), QStringLiteral("Show Random Sorted Times"), 1020);
    m_twosomesCheck = ruleCheck(QStringLiteral("chk1_4"), QStringLiteral("Allow Grouping Twosomes"), 1320);
    m_cartsCheck = ruleCheck(QStringLiteral("chk1_5"), QStringLiteral("Allow Booking Electric Carts"), 2040);
}

void TeeTimeDefaultsScreen::buildRandomSortFrame()
{
    m_randomSortFrame = new QGroupBox(QStringLiteral("Random Sort"), this);
    m_randomSortFrame->setObjectName(QStringLiteral("fraRandomSort"));
    m_randomSortFrame->setGeometry(twips(120, 2790, 6720, 960));
    for (size_t day = 0; day < m_randomDayChecks.size(); ++day) {
        const int column = static_cast<int>(day % 4);
        const int line = static_cast<int>(day / 4);
        m_randomDayChecks[day] =
            check(m_randomSortFrame, QStringLiteral("chk2_%1").arg(day), weekdayName(static_cast<int>(day)),
                  twips(180 + 1620 * column, 270 + 330 * line, 1560, 285), Tracking::UserEdits);
    }
}

void TeeTimeDefaultsScreen::buildBottomRow()
{
    m_saveButton =
        button(this, QStringLiteral("Cmd1"), QStringLiteral("Sa&ve"), twips(4680, 3870, 1020, 375));
    m_exitButton =
        button(this, QStringLiteral("Cmd2"), QStringLiteral("E&xit"), twips(5820, 3870, 1020, 375));
    // A start that is not a whole number of intervals from midnight moves the
    // first row; the label says where the sheet really begins.
    m_firstTeeLabel = label(this, QStringLiteral("lblFirstTee"), QString(), twips(120, 3915, 4440, 285));
    // The status line is also where save reports the time of a successful save.
    m_statusLine = panel(this, QStringLiteral("Panel3D1"), twips(0, 4395, 6960, 315));
}

void TeeTimeDefaultsScreen::joinControls()
{
    // The course list is left out here and is joined in front by the constructor; the random-day
    // checks follow the count boxes in the chain.
    QList<QWidget*> tabOrder = {m_minLeadBox,    m_maxLeadBox,      m_intervalBox,    m_guestBox,
                                m_startBox,      m_endBox,          m_alternateCheck, m_namesCheck,
                                m_singlesCheck,  m_showRandomCheck, m_twosomesCheck,  m_twosomesAmBox,
                                m_twosomesPmBox, m_cartsCheck,      m_cartsBox};
    for (QCheckBox* day : m_randomDayChecks)
        tabOrder << day;
    tabOrder << m_saveButton << m_exitButton;
    setTabChain(tabOrder);

    // clicked fires only on user clicks, so filling a course calls showGroupingBoxes itself.
    connect(m_twosomesCheck, &QCheckBox::clicked, this, &TeeTimeDefaultsScreen::showGroupingBoxes);
    connect(m_cartsCheck, &QCheckBox::clicked, this, &TeeTimeDefaultsScreen::showGroupingBoxes);
    // The filter catches focus leaving the two time boxes; eventFilter decides whether that counts
    // as leaving the entry.
    m_startBox->installEventFilter(this);
    m_endBox->installEventFilter(this);
    // The lambda drops save's result, which only the exit path needs.
    connect(m_saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(m_exitButton, &QPushButton::clicked, this, &TeeTimeDefaultsScreen::exitScreen);
}

void TeeTimeDefaultsScreen::setUpTips(StatusTips* tips)
{
    tips->setText(RandomSortTip, QStringLiteral(" Select days for randomly selecting all tee-times"));
    tips->setText(MinLeadTip, QStringLiteral(" Minimum number of days prior that a tee-time may be entered"));
    tips->setText(MaxLeadTip, QStringLiteral(" Maximum number of days prior that a tee-time may be entered"));
    tips->setText(IntervalTip, QStringLiteral(" Defaults to 7.5"));
    tips->setText(GuestTip, QStringLiteral(" Code required to enter times for green-fee players"));
    tips->setText(AlternateTip, QStringLiteral(" Alternates tee-times between members and guests "));
    tips->setText(NamesTip, QStringLiteral(" Allows entry and display of names on reservations listing "));
    tips->setText(SinglesTip, QStringLiteral(" Allows single players to team with existing three-somes "));
    tips->setText(
        ShowRandomTip,
        QStringLiteral(" Will display randomly selected times only if within minimum days lead time "));
    tips->setText(TwosomesCheckTip,
                  QStringLiteral(" Click to enter number of twosomes in AM and PM for subsequent grouping "));
    tips->setText(CartsCheckTip,
                  QStringLiteral(" Cart reservations. Click to enter number of carts available "));
    tips->setText(TwosomesTip, QStringLiteral(" Maximum number of open twosomes allowed for AM and PM "));
    tips->setText(CartsTip, QStringLiteral(" Number of carts available for daily rental"));
    tips->setText(SaveTip, QStringLiteral(" Save settings"));
    tips->setText(
        TimesTip,
        QStringLiteral(" Reservations start and end times. 24 hour clock eg. enter 1530 for 3:30pm"));
    // Only the frame gets the random-sort tip; the day checks inside it are not watched
    // separately.
    tips->watch(m_randomSortFrame, RandomSortTip);
    tips->watch(m_minLeadBox, MinLeadTip);
    tips->watch(m_maxLeadBox, MaxLeadTip);
    tips->watch(m_intervalBox, IntervalTip);
    tips->watch(m_guestBox, GuestTip);
    tips->watch(m_alternateCheck, AlternateTip);
    tips->watch(m_namesCheck, NamesTip);
    tips->watch(m_singlesCheck, SinglesTip);
    tips->watch(m_showRandomCheck, ShowRandomTip);
    tips->watch(m_twosomesCheck, TwosomesCheckTip);
    tips->watch(m_cartsCheck, CartsCheckTip);
    tips->watch(m_twosomesAmBox, TwosomesTip);
    tips->watch(m_twosomesPmBox, TwosomesTip);
    tips->watch(m_cartsBox, CartsTip);
    tips->watch(m_saveButton, SaveTip);
    tips->watch(m_startBox, TimesTip);
    tips->watch(m_endBox, TimesTip);
    // The exit button is watched with NoTip, so it has no tip text of its own.
    tips->watch(m_exitButton, NoTip);
}

// The form -----------------------------------------------------------------------

int TeeTimeDefaultsScreen::course() const
{
    // The course number comes from the list, so save writes whichever course is selected when it
    // runs.
    return m_courseList->course();
}

void TeeTimeDefaultsScreen::chooseCourse(int course)
{
    // The list is set first so that course() agrees with the form being shown.
    m_courseList->setCourse(course);
    showCourse(course);
}

void TeeTimeDefaultsScreen::settingsChanged()
{
    // Only the course names are refreshed; the boxes keep what the user typed.
    showCourseNames();
}

void TeeTimeDefaultsScreen::showCourseNames()
{
    m_courseList->showNames(m_files.settings());
}

void TeeTimeDefaultsScreen::clearForm()
{
    for (QLineEdit* box : {m_minLeadBox, m_maxLeadBox, m_intervalBox, m_guestBox, m_twosomesAmBox,
                           m_twosomesPmBox, m_cartsBox, m_startBox, m_endBox})
        box->clear();
    for (QCheckBox* check :
         {m_alternateCheck, m_namesCheck, m_singlesCheck, m_showRandomCheck, m_twosomesCheck, m_cartsCheck})
        check->setChecked(false);
    for (QCheckBox* day : m_randomDayChecks)
        day->setChecked(false);
}

void TeeTimeDefaultsScreen::showCourse(int course)
{
    fillForm([this, course] { fillCourse(course); });
}

void TeeTimeDefaultsScreen::fillCourse(int course)
{
    // Every control is cleared before the stored rules go in.
    clearForm();
    const CourseDefaultsForm form = courseDefaultsOf(m_files.settings(), course);
    m_minLeadBox->setText(form.minLeadDays);
    m_maxLeadBox->setText(form.maxLeadDays);
    m_intervalBox->setText(form.teeInterval);
    m_guestBox->setText(form.guestNumber);
    m_twosomesAmBox->setText(form.twosomesAm);
    m_twosomesPmBox->setText(form.twosomesPm);
    m_cartsBox->setText(form.cartsAvailable);
    m_startBox->setText(form.startTime);
    m_endBox->setText(form.endTime);
    m_alternateCheck->setChecked(form.alternateGuests);
    m_namesCheck->setChecked(form.namesInFoursome);
    m_singlesCheck->setChecked(form.allowSingleWithThree);
    m_showRandomCheck->setChecked(form.showRandomSorted);
    m_twosomesCheck->setChecked(form.allowTwosomes);
    m_cartsCheck->setChecked(form.allowCarts);
    for (size_t day = 0; day < m_randomDayChecks.size(); ++day)
        m_randomDayChecks[day]->setChecked(form.randomDays[day]);
    // setChecked does not emit clicked, so the count boxes are shown or hidden here to match the
    // checks just set.
    showGroupingBoxes();
    // The note reads the stored record, not the boxes, so it describes what was last saved.
    m_firstTeeLabel->setText(firstTeeTimeText(m_files.settings().course(course)));
}

void TeeTimeDefaultsScreen::showGroupingBoxes()
{
    const bool twosomes = m_twosomesCheck->isChecked();
    m_twosomesLabel->setVisible(twosomes);
    m_twosomesAmBox->setVisible(twosomes);
    m_twosomesPmBox->setVisible(twosomes);
    const bool carts = m_cartsCheck->isChecked();
    m_cartsLabel->setVisible(carts);
    m_cartsBox->setVisible(carts);
}

CourseDefaultsForm TeeTimeDefaultsScreen::currentForm() const
{
    // Hidden count boxes are read too, so their texts are still checked and saved when the
    // twosomes or carts check is off.
    CourseDefaultsForm form;
    form.minLeadDays = m_minLeadBox->text();
    form.maxLeadDays = m_maxLeadBox->text();
    form.teeInterval = m_intervalBox->text();
    form.guestNumber = m_guestBox->text();
    form.twosomesAm = m_twosomesAmBox->text();
    form.twosomesPm = m_twosomesPmBox->text();
    form.cartsAvailable = m_cartsBox->text();
    form.startTime = m_startBox->text();
    form.endTime = m_endBox->text();
    form.alternateGuests = m_alternateCheck->isChecked();
    form.namesInFoursome = m_namesCheck->isChecked();
    form.allowSingleWithThree = m_singlesCheck->isChecked();
    form.showRandomSorted = m_showRandomCheck->isChecked();
    form.allowTwosomes = m_twosomesCheck->isChecked();
    form.allowCarts = m_cartsCheck->isChecked();
    for (size_t day = 0; day < m_randomDayChecks.size(); ++day)
        form.randomDays[day] = m_randomDayChecks[day]->isChecked();
    return form;
}

QLineEdit* TeeTimeDefaultsScreen::boxOf(CourseDefaultsBox box) const
{
    switch (box) {
    case CourseDefaultsBox::MinLeadDays:
        return m_minLeadBox;
    case CourseDefaultsBox::MaxLeadDays:
        return m_maxLeadBox;
    case CourseDefaultsBox::TeeInterval:
        return m_intervalBox;
    case CourseDefaultsBox::GuestNumber:
        return m_guestBox;
    case CourseDefaultsBox::TwosomesAm:
        return m_twosomesAmBox;
    case CourseDefaultsBox::TwosomesPm:
        return m_twosomesPmBox;
    case CourseDefaultsBox::CartsAvailable:
        return m_cartsBox;
    case CourseDefaultsBox::StartTime:
        return m_startBox;
    case CourseDefaultsBox::EndTime:
        return m_endBox;
    }
    // Reached only for a value outside the enum's named cases.
    return m_minLeadBox;
}

// Commands -------------------------------------------------------------------------

bool TeeTimeDefaultsScreen::save()
{
    const int selected = course();
    const CourseDefaultsSave result = saveCourseDefaults(m_files, selected, currentForm());
    if (result.isRefused()) {
        QLineEdit* box = boxOf(result.refusal->box);
        // A box hidden with its check box is shown, so the user can put it right.
        if (!box->isVisible()) {
            (box == m_cartsBox ? m_cartsCheck : m_twosomesCheck)->setChecked(true);
            // Only the carts box and the two twosome boxes can be hidden, so any hidden box other
            // than carts belongs to the twosomes check. setChecked does not emit clicked, which is
            // why the boxes are shown here.
            showGroupingBoxes();
        }
        showRefusal(*result.refusal, box);
        return false;
    }
    // A refusal points the user at a box; a write error is only warned about, and the form stays
    // as typed.
    if (result.error) {
        toolkit().warn(this, result.error.message());
        return false;
    }
    markSaved();
    m_statusLine->setText(
        QStringLiteral(" Saved at %1").arg(QTime::currentTime().toString(QStringLiteral("HH:mm"))));
    // What was stored is shown (06:00 and 17:59 for a course without hours),
    // so a second save never writes an emptied form over the course.
    showCourse(selected);
    return true;
}

void TeeTimeDefaultsScreen::exitScreen()
{
    // Save answers the save question, and its false result after a refusal or a write error goes
    // back to exitAsking.
    exitAsking({LeaveQuestion::Wording::SaveEntries, [this] {
                    return save();
                }});
}

void TeeTimeDefaultsScreen::timeBoxLeft(QLineEdit* box)
{
    // An accepted entry is written back in its normal form only when that differs, so leaving a
    // box that already holds a normal time changes nothing.
    const std::optional<QString> normalised = normaliseTimeEntry(box->text());
    if (normalised) {
        if (box->text() != *normalised)
            box->setText(*normalised);
        return;
    }
    // Said once the focus has settled where the user put it: a box shown in the
    // middle of a focus change takes part in it, and the change then takes
    // the focus from this box again, and again.
    QTimer::singleShot(0, this, [this, box] {
        // By the time the timer fires, the screen may be hidden, a dialog may be open, or the user
        // may have corrected the box; in each of these cases nothing is said.
        if (!isVisible() || QApplication::activeModalWidget() || normaliseTimeEntry(box->text()))
            return;
        toolkit().warn(this, timeEntryRefusal());
        // Focus and selection go back to the refused box, so the next keys replace the bad time.
        box->setFocus();
        box->selectAll();
    });
}

// Events ------------------------------------------------------------------------------

bool TeeTimeDefaultsScreen::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving the box for another window (or closing this one) is not
    // leaving it for the next entry: the time is read when the user comes back.
    if (event->type() == QEvent::FocusOut && (watched == m_startBox || watched == m_endBox) &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason && isVisible())
        timeBoxLeft(static_cast<QLineEdit*>(watched));
    // The filter never consumes the event, so the box still gets its focus-out as usual.
    return QWidget::eventFilter(watched, event);
}
