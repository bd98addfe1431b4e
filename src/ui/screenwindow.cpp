/*
 * Gives every screen its shared base: a window built from its ScreenDesign, its controls made
 * through the box, list and check builders, and change tracking that the leave questions read.
 * Builders join controls to tracking through track(), and fillForm() marks changes made by the
 * screen so they do not set the modified flag. finishScreen() must end the constructor, after all
 * controls exist. Closing goes through askToSave() from exitAsking() or closeEvent(), and help and
 * Esc come from the design.
 */
#include "ui/screenwindow.h"

#include "data/fileset.h"
#include "ui/placement.h"
#include "ui/scaling.h"
#include "ui/statustips.h"
#include "ui/toolkit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QShortcut>
#include <QTabBar>
#include <QTableWidget>

ScreenWindow::ScreenWindow(const ScreenDesign& design, QWidget* parent)
    : QWidget(parent, Qt::Window), m_design(design)
{
    setObjectName(design.objectName);
    if (!design.title.isEmpty())
        setWindowTitle(design.title);
    setAttribute(Qt::WA_DeleteOnClose);
    // twips() drops the rest of a pixel, so a design 6000 by 4000 twips opens at 400 by 266
    // pixels.
    resize(twips(0, 0, design.widthTwips, design.heightTwips).size());
    // A window shortcut fires even when the focused control would take Esc itself. The other two
    // modes are decided in keyPressEvent, which sees only the Esc presses no control took.
    if (design.escape == ScreenDesign::Escape::ClosesEverywhere) {
        auto* escape = new QShortcut(Qt::Key_Escape, this);
        escape->setContext(Qt::WindowShortcut);
        connect(escape, &QShortcut::activated, this, &QWidget::close);
    }
}

ScreenWindow::ScreenWindow(FileSet& files, const ScreenDesign& design, QWidget* parent)
    : ScreenWindow(design, parent)
{
    m_files = &files;
    // The lambdas call the virtual hooks, so a subclass's override runs on each notice.
    connect(&files.notices(), &FileSetNotices::settingsChanged, this, [this] { settingsChanged(); });
    connect(&files.notices(), &FileSetNotices::filesReopened, this, [this] { filesReopened(); });
}

StatusTips* ScreenWindow::finishScreen(QLabel* statusLine, bool tipsUseNote)
{
    // The scaler registers the form on its first resize when it is shown, at the size set in the
    // constructor. Centring uses that same size.
    FormScaler::attach(this);
    centreOnScreen(this);
    // With no status line or no file set there are no tips, and the caller gets nullptr.
    if (!statusLine || !m_files)
        return nullptr;
    auto* tips = new StatusTips(this, statusLine, m_files->settings(), tipsUseNote);
    tips->watch(this, StatusTips::kNoTip);
    return tips;
}

void ScreenWindow::fillForm(const std::function<void()>& fill)
{
    // The earlier flag is restored, not cleared, so a fillForm nested inside another leaves the
    // outer fill still counted as the screen's own.
    const bool filling = m_filling;
    m_filling = true;
    fill();
    m_filling = filling;
}

// Building ----------------------------------------------------------------------

template <class Control, class Edited, class Changed>
void ScreenWindow::track(Control* control, Tracking tracking, Edited edited, Changed changed)
{
    // Changes made while filling never mark the screen as modified, whichever signal is connected.
    const auto mark = [this] {
        if (!m_filling)
            markChanged();
    };
    // Tracking::None connects nothing, so that control never marks the screen as modified.
    if (tracking == Tracking::UserEdits)
        connect(control, edited, this, mark);
    else if (tracking == Tracking::AnyChange)
        connect(control, changed, this, mark);
}

QLineEdit* ScreenWindow::box(QWidget* parent, const QString& name, const QRect& geometry,
                             const BoxOptions& options)
{
    QLineEdit* made = makeBox(parent, name, geometry, options.maxLength, options.keys);
    if (options.secret) {
        // The same "*" whatever the desktop's style would draw.
        made->setEchoMode(QLineEdit::Password);
        made->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    }
    track(made, options.tracking, &QLineEdit::textEdited, &QLineEdit::textChanged);
    return made;
}

QLineEdit* ScreenWindow::box(QWidget* parent, const QString& name, const QRect& geometry)
{
    return box(parent, name, geometry, BoxOptions{});
}

QComboBox* ScreenWindow::list(QWidget* parent, const QString& name, const QRect& geometry,
                              const QStringList& items)
{
    return makeList(parent, name, geometry, items);
}

QCheckBox* ScreenWindow::check(QWidget* parent, const QString& name, const QString& caption,
                               const QRect& geometry, Tracking tracking)
{
    QCheckBox* made = makeCheck(parent, name, caption, geometry);
    track(made, tracking, &QCheckBox::clicked, &QCheckBox::toggled);
    return made;
}

void ScreenWindow::returnTo(QLineEdit* box)
{
    box->setFocus();
    box->selectAll();
}

// Leaving ---------------------------------------------------------------------------

bool ScreenWindow::asks(const LeaveQuestion& question) const
{
    // No changes means no question. A missing worthAsking counts as true.
    return isModified() && (!question.worthAsking || question.worthAsking());
}

bool ScreenWindow::askToSave(const LeaveQuestion& question)
{
    if (!asks(question))
        return true;
    bool yes = false;
    if (question.wording == LeaveQuestion::Wording::SaveChanges) {
        yes = toolkit().askYesNo(this, QStringLiteral("Save Changes?"));
    } else {
        yes = toolkit().askTitleOnly(this, Toolkit::Icon::Question, QStringLiteral("Save Entries?"),
                                     Toolkit::Buttons::YesNo) == Toolkit::Answer::Yes;
    }
    // A No closes without saving. A Yes closes only if save() returns true, so a refused save
    // keeps the screen open.
    return !yes || question.save();
}

void ScreenWindow::exitAsking(const LeaveQuestion& question)
{
    if (!askToSave(question))
        return; // the refused entries stay on the screen to be put right
    close();
}

void ScreenWindow::askOnEveryClose(const LeaveQuestion& question)
{
    m_everyClose = question;
}

void ScreenWindow::closeEvent(QCloseEvent* event)
{
    // The answer is not used: the close goes ahead even when the save refused the entries.
    if (m_everyClose)
        askToSave(*m_everyClose);
    event->accept();
}

// Help and Esc ----------------------------------------------------------------------------

void ScreenWindow::contextMenuEvent(QContextMenuEvent* event)
{
    // childAt gives null over the window's own background, and helpTopicAt receives that null.
    const int topic = m_design.helpTopicAt ? m_design.helpTopicAt(childAt(mapFromGlobal(event->globalPos())))
                                           : m_design.helpTopic;
    if (topic == HelpTopic::kNone) {
        // Ignoring the event passes it on to the parent widget.
        event->ignore();
        return;
    }
    showHelpTopic(topic);
    event->accept();
}

bool ScreenWindow::isOnControl(const QWidget* widget) const
{
    return widget && (qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTableWidget*>(widget) ||
                      qobject_cast<const QAbstractButton*>(widget) ||
                      qobject_cast<const QComboBox*>(widget) || qobject_cast<const QTabBar*>(widget));
}

void ScreenWindow::keyPressEvent(QKeyEvent* event)
{
    // For ClosesOffControls, Esc still closes while the focus is on a label, a panel, or no widget
    // at all.
    const bool closes =
        m_design.escape == ScreenDesign::Escape::Closes ||
        (m_design.escape == ScreenDesign::Escape::ClosesOffControls && !isOnControl(focusWidget()));
    if (event->key() == Qt::Key_Escape && closes) {
        // close() runs closeEvent, so an every-close question is asked here too.
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
