#include "ui/desktoptoolkit.h"

#include "ui/notewindow.h"
#include "ui/placement.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QFileDialog>
#include <QFontDialog>
#include <QGridLayout>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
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

// The busy pointer of the screen behind must not cover a box or a dialog.
class ArrowPointer
{
public:
    explicit ArrowPointer(bool busy) : m_busy(busy)
    {
        if (m_busy)
            QApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    ~ArrowPointer()
    {
        if (m_busy)
            QApplication::restoreOverrideCursor();
    }
    ArrowPointer(const ArrowPointer&) = delete;
    ArrowPointer& operator=(const ArrowPointer&) = delete;

private:
    bool m_busy;
};

// Qt shows a page range on every system with CUPS, for the print server to
// pick the pages; a report prints whole, so the range goes once the dialog
// has set itself up for showing.
class PageRangeHider : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto* range = watched->findChild<QWidget*>(QStringLiteral("gbPrintRange")))
                range->hide();
        }
        return false;
    }
};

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
    // Messages carry names and paths from the files: shown as written, never
    // read as markup (a path with "<img" in it would otherwise load it).
    box.setTextFormat(Qt::PlainText);
    box.setText(prompt.text);
    if (!prompt.detail.isEmpty())
        box.setInformativeText(prompt.detail);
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
    if (prompt.defaultAnswer) {
        const QMessageBox::StandardButton kept = [&prompt] {
            switch (*prompt.defaultAnswer) {
            case Answer::Ok:
                return QMessageBox::Ok;
            case Answer::Cancel:
                return QMessageBox::Cancel;
            case Answer::Yes:
                return QMessageBox::Yes;
            case Answer::No:
                break;
            }
            return QMessageBox::No;
        }();
        // Enter presses the default button, and Escape the Cancel or No.
        box.setDefaultButton(kept);
        if (QAbstractButton* button = box.button(kept))
            button->setFocus();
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
    int result = 0;
    {
        ArrowPointer arrow(m_busyDepth > 0);
        result = box.exec();
    }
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

bool DesktopToolkit::choosePrinter(QWidget* owner, QPrinter& printer)
{
    QPrintDialog dialog(&printer, askingScreen(owner));
    // A report prints whole, so there is no page range. Printing to a file
    // stays: a club without a printer, or one that mails its sheet, prints
    // to a PDF file.
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintCollateCopies |
                      QAbstractPrintDialog::PrintShowPageSize);
    PageRangeHider hider;
    dialog.installEventFilter(&hider);
    printer.setPrintRange(QPrinter::AllPages);
    printer.setCollateCopies(true);
    ArrowPointer arrow(m_busyDepth > 0);
    return dialog.exec() == QDialog::Accepted;
}

std::optional<QFont> DesktopToolkit::chooseFixedPitchFont(QWidget* owner, const QFont& initial)
{
    ArrowPointer arrow(m_busyDepth > 0);
    bool chosen = false;
    const QFont font =
        QFontDialog::getFont(&chosen, initial, askingScreen(owner), QString(), QFontDialog::MonospacedFonts);
    if (!chosen)
        return std::nullopt;
    return font;
}

bool DesktopToolkit::previewPrint(QWidget* owner, QPrinter& printer,
                                  const std::function<void(QPrinter*)>& paint)
{
    QPrintPreviewDialog preview(&printer, askingScreen(owner));
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&paint](QPrinter* previewPrinter) { paint(previewPrinter); });
    // The preview's Print button says "print this": the caller then prints
    // as its Print command does (printer and font dialogs, a failing
    // printer's box), not Qt's own print dialog behind the caller's back.
    QAction* print = nullptr;
    for (QAction* action : preview.findChildren<QAction*>()) {
        if (action->text() == u"Print")
            print = action;
    }
    // Without its button the preview could print on its own behind the
    // caller's back; the pages then go straight to the printer.
    if (!print)
        return true;
    QObject::disconnect(print, nullptr, &preview, nullptr);
    QObject::connect(print, &QAction::triggered, &preview, &QDialog::accept);
    ArrowPointer arrow(m_busyDepth > 0);
    return preview.exec() == QDialog::Accepted;
}

QString DesktopToolkit::chooseFolder(QWidget* owner, const QString& title, const QString& startFolder)
{
    return QFileDialog::getExistingDirectory(askingScreen(owner), title, startFolder,
                                             QFileDialog::ShowDirsOnly);
}

QStringList DesktopToolkit::chooseFiles(QWidget* owner, const QString& title, const QString& startFolder)
{
    return QFileDialog::getOpenFileNames(askingScreen(owner), title, startFolder);
}
