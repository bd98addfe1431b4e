#pragma once

#include "ui/toolkit.h"

// The toolkit of the real program: QMessageBox, the system beep, the note
// window and the application's override cursor.
class DesktopToolkit : public Toolkit
{
public:
    Answer ask(const Prompt& prompt) override;
    void beep() override;
    void showNote(const QString& text) override;
    void setBusy(bool busy) override;
    void openUrl(const QUrl& url) override;
    QString chooseFolder(QWidget* owner, const QString& title, const QString& startFolder) override;

private:
    int m_busyDepth = 0;
};
