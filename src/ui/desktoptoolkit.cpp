#include "ui/desktoptoolkit.h"

#include "ui/notewindow.h"
#include "ui/placement.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

namespace {

// The screen that asked: the box belongs to it, so closing the box never looks
// like the program's last window closing, and it is centred on that screen.
QWidget* askingScreen(QWidget* owner)
{
    if (owner && owner->isVisible())
        return owner->window();
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    if (QWidget* focus = QApplication::focusWidget())
        return focus->window();
    // Nothing active (the window manager gave the focus elsewhere): the
    // newest visible screen of the program.
    const auto windows = QApplication::topLevelWidgets();
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        QWidget* w = *it;
        if (w->isVisible() && !w->isMinimized() && !(w->windowFlags() & Qt::WindowDoesNotAcceptFocus) &&
            w->windowType() != Qt::ToolTip && w->windowType() != Qt::Popup)
            return w;
    }
    return nullptr;
}

} // namespace

Toolkit::Answer DesktopToolkit::ask(const Prompt& prompt)
{
    QMessageBox box(askingScreen(prompt.owner));
    box.setWindowModality(box.parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
    switch (prompt.icon) {
    case Icon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case Icon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case Icon::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case Icon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case Icon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    }
    box.setWindowTitle(prompt.title);
    box.setText(prompt.text);
    switch (prompt.buttons) {
    case Buttons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case Buttons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case Buttons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    }
    // A box with its message in the title still needs room to show the title.
    if (prompt.text.isEmpty())
        box.setText(QStringLiteral("%1").arg(QString(), 40, QLatin1Char(' ')));
    // The window manager cuts a title wider than the box; a box is made wide
    // enough for its whole title.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        grid->addItem(
            new QSpacerItem(widthForTitle(box, prompt.title), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
            grid->rowCount(), 0, 1, grid->columnCount());
    }
    // The busy pointer of the screen behind must not cover the box.
    const bool busy = m_busyDepth > 0;
    if (busy)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    const int result = box.exec();
    if (busy)
        QApplication::restoreOverrideCursor();
    switch (result) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Cancel:
        return Answer::Cancel;
    default:
        return prompt.buttons == Buttons::YesNo ? Answer::No : Answer::Ok;
    }
}

void DesktopToolkit::beep()
{
    QApplication::beep();
}

void DesktopToolkit::showNote(const QString& text)
{
    NoteWindow::instance().showText(text);
}

void DesktopToolkit::setBusy(bool busy)
{
    if (busy) {
        if (m_busyDepth++ == 0)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (m_busyDepth > 0) {
        if (--m_busyDepth == 0)
            QApplication::restoreOverrideCursor();
    }
}

void DesktopToolkit::openUrl(const QUrl& url)
{
    BusyPointer busy;
    QDesktopServices::openUrl(url);
}

QString DesktopToolkit::chooseFolder(QWidget* owner, const QString& title, const QString& startFolder)
{
    return QFileDialog::getExistingDirectory(askingScreen(owner), title, startFolder,
                                             QFileDialog::ShowDirsOnly);
}
