/*
 * Runs the purge screen with two lists. Selecting a member in the left list moves its line to the
 * purge list, and clicking a line in the purge list deletes it. The guard m_listing keeps the
 * selection handler still while the code fills, empties or reselects the lists. m_lastMovedRow
 * records where the last member left, so Enter and the arrow keys can move the next member from
 * there. "&Purge" warns about tee times still held, asks before destroying anything, runs
 * MemberPurge::purgeMembers and then lists the members again.
 */
#include "members/memberpurgescreen.h"

#include "data/clock.h"
#include "data/fileset.h"
#include "members/memberpurge.h"
#include "ui/placement.h"
#include "ui/statustips.h"

#include <QFontDatabase>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {

// Status-tip ids; they start at kNoTip so each one is distinct from "no tip".
enum Tip { NoTip = StatusTips::kNoTip, MemberListTip, PurgeListTip, RedoTip, DisplayTip, PurgeTip };

// A list of members that moves nothing on a typed letter: a name typed
// while the list has the focus would pick whichever member it reached.
class MemberList : public QListWidget
{
public:
    using QListWidget::QListWidget;
    // Turns off the list's built-in type-to-find search.
    void keyboardSearch(const QString&) override {}
};

// The list becomes a child of the parent, which owns it; the fixed-width font keeps the padded
// columns of the lines aligned.
QListWidget* makeList(QWidget* parent, const QString& name, const QRect& geometry, QListWidget* list)
{
    list->setParent(parent);
    list->setObjectName(name);
    list->setGeometry(geometry);
    list->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    return list;
}

} // namespace

MemberPurgeScreen::MemberPurgeScreen(FileSet& files, QWidget* parent)
    : ScreenWindow(files,
                   {QStringLiteral("pgm"),
                    QStringLiteral("Purge Membership Records"),
                    8400,
                    4800,
                    HelpTopic::kMemberPurge,
                    {},
                    ScreenDesign::Escape::ClosesEverywhere},
                   parent),
      m_files(files)
{
    // The member list uses MemberList, so typed letters select nothing; the purge list is a plain
    // list.
    m_memberList = makeList(this, QStringLiteral("List1"), twips(120, 120, 4020, 3600), new MemberList);
    m_purgeList = makeList(this, QStringLiteral("List2"), twips(4260, 120, 4020, 3600), new QListWidget);
    m_displayButton =
        button(this, QStringLiteral("Command5"), QStringLiteral("&Display"), twips(120, 3840, 1140, 375));
    m_redoButton =
        button(this, QStringLiteral("Command2"), QStringLiteral("&Redo"), twips(1380, 3840, 1140, 375));
    m_purgeButton =
        button(this, QStringLiteral("Command3"), QStringLiteral("&Purge"), twips(2640, 3840, 1140, 375));
    m_exitButton =
        button(this, QStringLiteral("Command4"), QStringLiteral("E&xit"), twips(3900, 3840, 1140, 375));
    m_countPanel = panel(this, QStringLiteral("Label2"), twips(7320, 3840, 960, 375));
    m_countPanel->setAlignment(Qt::AlignCenter);
    QLabel* statusLine = panel(this, QStringLiteral("Panel3D9"), twips(0, 4380, 8400, 315));
    // Tab goes from Display into the member list, then the purge list, then the remaining buttons.
    setTabChain({m_displayButton, m_memberList, m_purgeList, m_redoButton, m_purgeButton, m_exitButton});

    StatusTips* tips = finishScreen(statusLine);
    tips->setText(MemberListTip, QStringLiteral(" Click item to transfer to purge listing "));
    tips->setText(PurgeListTip, QStringLiteral(" Click to remove from purge listing "));
    tips->setText(RedoTip, QStringLiteral(" Redo from start (before purging only)"));
    tips->setText(DisplayTip, QStringLiteral(" Display all items for selection "));
    tips->setText(PurgeTip, QStringLiteral(" Purges all selected items. Creates [.bak] file "));
    tips->watch(m_memberList, MemberListTip);
    tips->watch(m_purgeList, PurgeListTip);
    tips->watch(m_redoButton, RedoTip);
    tips->watch(m_displayButton, DisplayTip);
    tips->watch(m_purgeButton, PurgeTip);
    tips->watch(m_exitButton, NoTip);
    tips->watch(this, NoTip);

    connect(m_displayButton, &QPushButton::clicked, this, &MemberPurgeScreen::listMembers);
    connect(m_redoButton, &QPushButton::clicked, this, &MemberPurgeScreen::listMembers);
    connect(m_purgeButton, &QPushButton::clicked, this, &MemberPurgeScreen::purge);
    connect(m_exitButton, &QPushButton::clicked, this, &QWidget::close);
    // A member is picked by selecting it: a click, or the arrow keys.
    connect(m_memberList, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem*> selected = m_memberList->selectedItems();
        // Selections made while m_listing is set come from the code itself and must not move a
        // member.
        if (!m_listing && !selected.isEmpty())
            moveToPurgeList(m_memberList->row(selected.constFirst()));
    });
    connect(m_purgeList, &QListWidget::itemClicked, this, &MemberPurgeScreen::removeFromPurgeList);
    // The filter handles Enter, the arrow keys and space before the list receives them.
    m_memberList->installEventFilter(this);
}

void MemberPurgeScreen::clearLists()
{
    // Clearing a list can emit selection changes, so the guard is set for its duration.
    m_listing = true;
    m_memberList->clear();
    m_purgeList->clear();
    m_listing = false;
    // With -1, the next Down starts at the top and Enter does nothing.
    m_lastMovedRow = -1;
    m_countPanel->clear();
}

void MemberPurgeScreen::listMembers()
{
    clearLists();
    // An empty member file leaves both lists empty, without the kNoRecords line.
    if (m_files.memberCount() == 0)
        return;
    BusyPointer busy;
    const MemberPurge::Listing listing = MemberPurge::listMembers(m_files);
    m_listing = true;
    // kNoRecords carries no record number, so moveToPurgeList refuses it.
    m_memberList->addItems(listing.lines.isEmpty() ? QStringList{MemberPurge::kNoRecords} : listing.lines);
    m_memberList->clearSelection();
    // Without a current item, nothing looks picked after the listing.
    m_memberList->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    m_listing = false;
    if (listing.error)
        toolkit().warn(this, listing.error.message());
}

void MemberPurgeScreen::moveToPurgeList(int row)
{
    QListWidgetItem* item = m_memberList->item(row);
    // Rows out of range (e.g. -1 or -2 from the arrow keys) and lines with no record number are
    // ignored.
    if (!item || MemberPurge::recordNumberOf(item->text()) == 0)
        return;
    m_listing = true;
    // takeItem hands the item over, and the purge list takes ownership of it.
    m_purgeList->addItem(m_memberList->takeItem(row));
    item->setSelected(false);
    // Nothing stays selected, and the arrow keys go on from the member before.
    m_memberList->clearSelection();
    // For row 0 this index is invalid, which leaves the list with no current item.
    m_memberList->selectionModel()->setCurrentIndex(m_memberList->model()->index(row - 1, 0),
                                                    QItemSelectionModel::NoUpdate);
    m_listing = false;
    // The member that followed now stands at `row`, so Enter or Down at 3 moves the next one, and
    // Up moves row 2, the member before.
    m_lastMovedRow = row;
    showCount();
}

void MemberPurgeScreen::removeFromPurgeList(QListWidgetItem* item)
{
    // The member goes back to the member list only at the next listing.
    delete item;
    showCount();
}

void MemberPurgeScreen::showCount()
{
    m_countPanel->setText(QString::number(m_purgeList->count()));
}

void MemberPurgeScreen::purge()
{
    const auto pickedLines = [this] {
        QStringList lines;
        for (int row = 0; row < m_purgeList->count(); ++row)
            lines << m_purgeList->item(row)->text();
        return lines;
    };
    // The picked lines are read from the list text, so they carry the record numbers of the last
    // listing.
    QStringList picked = pickedLines();
    MemberPurge::FutureBookings future;
    {
        BusyPointer busy;
        // BusyPointer is scoped so that the pointer returns to normal before any question is
        // shown.
        future = MemberPurge::futureBookingsOf(m_files, picked, Clock::currentDate());
    }
    if (future.error) {
        toolkit().warn(this, future.error.message());
        return;
    }
    if (!future.held.isEmpty()) {
        const QString detail =
            MemberPurge::heldTeeTimesText(future.held) +
            QStringLiteral("\n\nYes takes them off the purge list. No purges them with the "
                           "others, and their tee times stay on the sheet under codes no "
                           "member has.");
        if (toolkit().ask(
                {Toolkit::Icon::Question, Toolkit::kAttention,
                 QStringLiteral("These Members Still Hold Tee Times! Take Them Off the Purge List?"),
                 Toolkit::Buttons::YesNo, this, detail, Toolkit::Answer::Yes}) == Toolkit::Answer::Yes) {
            for (const MemberPurge::HeldTeeTimes& member : std::as_const(future.held)) {
                // Matches exact text, so every identical line for that member is removed.
                const QList<QListWidgetItem*> items = m_purgeList->findItems(member.line, Qt::MatchExactly);
                qDeleteAll(items);
            }
            showCount();
            // After removals the list is read again; when nobody is left, the purge stops without
            // asking.
            picked = pickedLines();
            if (picked.isEmpty())
                return;
        }
    }
    if (!toolkit().askBeforeDestroying(this, Toolkit::Icon::Warning, Toolkit::kAttention,
                                       MemberPurge::purgeQuestion(picked),
                                       MemberPurge::purgeQuestionDetail(picked)))
        return;
    MemberPurge::Outcome outcome;
    {
        BusyPointer busy;
        outcome = MemberPurge::purgeMembers(m_files, picked);
    }
    // Relisting runs whatever the outcome, which also empties the purge list.
    listMembers();
    if (outcome.error) {
        toolkit().warn(this, QStringLiteral("The member file was not purged and stays as it was.\n") +
                                 outcome.error.message());
        return;
    }
    // Members whose record moved or changed stay in the file and are named so they can be picked
    // again.
    if (!outcome.notPurged.isEmpty()) {
        toolkit().warn(this, QStringLiteral("The member file changed at another workstation; these "
                                            "members were not purged. Pick them again:\n") +
                                 outcome.notPurged.join(u'\n'));
    }
    if (outcome.passwordsError)
        toolkit().warn(this, QStringLiteral("The web passwords of the purged members could not all be taken "
                                            "away.\n") +
                                 outcome.passwordsError.message());
    // The summary is shown even after the warnings, because the other picked members were still
    // purged.
    toolkit().inform(this, MemberPurge::outcomeText(outcome));
}

bool MemberPurgeScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_memberList && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter moves the member now at m_lastMovedRow, the one after the last moved.
            moveToPurgeList(m_lastMovedRow);
            return true;
        }
        // The arrow keys move the selection from where the last member left
        // (from the top at first), and the member selected is picked.
        if (key->key() == Qt::Key_Down) {
            moveToPurgeList(m_lastMovedRow < 0 ? 0 : m_lastMovedRow);
            return true;
        }
        if (key->key() == Qt::Key_Up) {
            // From -1 this gives -2, which moveToPurgeList ignores.
            moveToPurgeList(m_lastMovedRow - 1);
            return true;
        }
        // Only a click or the arrow keys pick a member: a space typed with a
        // name would pick the member under the cursor.
        if (key->key() == Qt::Key_Space)
            return true;
    }
    return ScreenWindow::eventFilter(watched, event);
}

// purgeMembers rebuilds the indexes and record numbers change, so any line still shown would point
// to the wrong record.
void MemberPurgeScreen::filesReopened()
{
    // The lines carry record numbers of the file they were read from.
    clearLists();
}
