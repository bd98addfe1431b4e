#include "ui/desktoptoolkit.h"

#include "ui/notewindow.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>

Toolkit::Answer DesktopToolkit::ask(const Prompt& prompt)
{
    QMessageBox box;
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
