#pragma once

#include "ui/toolkit.h"

// The toolkit of the real program: QMessageBox, the system beep, the note
// window, the application's override cursor and Qt's print dialogs.
class DesktopToolkit : public Toolkit
{
public:
    Answer ask(const Prompt& prompt) override;
    void beep() override;
    void showNote(const QString& text) override;
    void setBusy(bool busy) override;
    void openUrl(const QUrl& url) override;
    bool choosePrinter(QWidget* owner, QPrinter& printer) override;
    std::optional<QFont> chooseFixedPitchFont(QWidget* owner, const QFont& initial) override;
    bool previewPrint(QWidget* owner, QPrinter& printer,
                      const std::function<void(QPrinter*)>& paint) override;
    QString chooseFolder(QWidget* owner, const QString& title, const QString& startFolder) override;
    QStringList chooseFiles(QWidget* owner, const QString& title, const QString& startFolder) override;

private:
    int m_busyDepth = 0;
};
