/*
 * Asks for the access code and emits unlocked() when the typed text matches the code in the
 * settings. The characters typed go only into m_entered, and the box shows one '*' for each. The
 * event filter takes every key press meant for the box, so the box never holds the code itself.
 * Continue and Enter call checkCode; Exit and Escape clear the entry and close. The dialog keeps a
 * reference to the settings record, so that record must outlive it.
 */
#include "mainscreen/accesscodedialog.h"

#include "data/conventions.h"
#include "data/records.h"
#include "ui/placement.h"
#include "ui/toolkit.h"

#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

AccessCodeDialog::AccessCodeDialog(const SettingsRecord& settings, QWidget* parent)
    : QDialog(parent), m_settings(settings)
{
    setObjectName(QStringLiteral("keyc"));
    setWindowTitle(QStringLiteral("Enter Access Code"));
    // Closing deletes the dialog, so no caller should keep its pointer after close().
    setAttribute(Qt::WA_DeleteOnClose);
    // Wide enough for the whole title; the controls keep their design places,
    // centred in the wider window.
    const QSize design = twips(0, 0, 3360, 2055).size();
    // The window takes the design width or the width the title needs, whichever is larger.
    setFixedSize(std::max(design.width(), widthForTitle(*this, windowTitle())), design.height());
    auto* form = new QWidget(this);
    // The form is shifted by half the extra width, which keeps the controls centred in a wider
    // window.
    form->setGeometry((width() - design.width()) / 2, 0, design.width(), design.height());

    auto* panel = new QFrame(form);
    panel->setObjectName(QStringLiteral("SSPanel1"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setGeometry(twips(240, 240, 2880, 735));

    m_codeBox = new QLineEdit(panel);
    m_codeBox->setObjectName(QStringLiteral("Text1"));
    m_codeBox->setGeometry(twips(480, 195, 1920, 345));
    m_codeBox->setAlignment(Qt::AlignCenter);
    // Without a context menu, there is no Paste that could change the box behind the filter's
    // back.
    m_codeBox->setContextMenuPolicy(Qt::NoContextMenu);
    // Composed text would arrive as input-method events, which the key filter never sees.
    m_codeBox->setAttribute(Qt::WA_InputMethodEnabled, false);
    m_codeBox->installEventFilter(this);

    auto* continueButton = new QPushButton(QStringLiteral("&Continue"), form);
    continueButton->setObjectName(QStringLiteral("cmd2"));
    continueButton->setGeometry(twips(240, 1200, 1320, 420));
    continueButton->setDefault(true);
    connect(continueButton, &QPushButton::clicked, this, &AccessCodeDialog::checkCode);

    auto* exitButton = new QPushButton(QStringLiteral("E&xit"), form);
    exitButton->setObjectName(QStringLiteral("SSPanel3"));
    exitButton->setGeometry(twips(1800, 1200, 1320, 420));
    connect(exitButton, &QPushButton::clicked, this, &AccessCodeDialog::exitDialog);
}

bool AccessCodeDialog::matches(const QString& typed, const QString& accessCode)
{
    return trimBlanks(typed).toUpper() == trimBlanks(accessCode).toUpper();
}

void AccessCodeDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    centreOnScreen(this);
    // Each time the dialog is shown, it starts with an empty entry.
    clearEntry();
    m_codeBox->setFocus();
}

bool AccessCodeDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_codeBox && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // The key is consumed so that the dialog's default button does not run checkCode a
            // second time.
            checkCode();
            return true;
        case Qt::Key_Escape:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            // These keys get normal handling: Tab and Backtab move the focus, and Escape goes on
            // to the dialog.
            return false;
        case Qt::Key_Backspace:
            // A slip of the finger can be taken back.
            m_entered.chop(1);
            m_codeBox->setText(QString(m_entered.size(), u'*'));
            return true;
        default:
            break;
        }
        const QString text = key->text();
        // Keys without text, and control characters below 32 (such as Ctrl+V), add nothing; they
        // are still consumed below.
        if (!text.isEmpty() && text.at(0).unicode() >= 32) {
            // The entry is stored in upper case; matches upper-cases both sides anyway.
            m_entered += text.toUpper();
            m_codeBox->setText(QString(m_entered.size(), u'*'));
        }
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void AccessCodeDialog::keyPressEvent(QKeyEvent* event)
{
    // Escape goes through exitDialog, which clears the entry before closing, instead of QDialog's
    // own reject.
    if (event->key() == Qt::Key_Escape) {
        exitDialog();
        return;
    }
    QDialog::keyPressEvent(event);
}

void AccessCodeDialog::clearEntry()
{
    m_entered.clear();
    m_codeBox->clear();
}

void AccessCodeDialog::checkCode()
{
    // On a wrong code, the dialog stays open with an empty entry and the focus back in the box.
    if (!matches(m_entered, m_settings.accessCode)) {
        toolkit().warn(this, QStringLiteral("Wrong Password. Please Try Again"));
        clearEntry();
        m_codeBox->setFocus();
        return;
    }
    // The entry is cleared before the dialog emits and closes, so the typed code is not left in
    // m_entered.
    clearEntry();
    emit unlocked();
    close();
}

void AccessCodeDialog::exitDialog()
{
    clearEntry();
    close();
}
