#pragma once

#include <QDialog>

class QLineEdit;
struct SettingsRecord;

// "Enter Access Code" ("keyc"): unlocks the operator functions of the main
// screen when the club's access code is typed.
class AccessCodeDialog : public QDialog
{
    Q_OBJECT

public:
    AccessCodeDialog(const SettingsRecord& settings, QWidget* parent = nullptr);

    // Compares a typed code with the stored one: trimmed, upper case.
    static bool matches(const QString& typed, const QString& accessCode);

signals:
    void unlocked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void checkCode();
    void exitDialog();
    void clearEntry();

    const SettingsRecord& m_settings;
    QLineEdit* m_codeBox;
    QString m_entered;
};
