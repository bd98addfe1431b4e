#pragma once

#include "ui/controls.h"
#include "ui/help.h"
#include "ui/toolkit.h"

#include <QWidget>
#include <functional>
#include <optional>

class FileSet;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class StatusTips;

// What tells a screen from the others: given once to ScreenWindow when it is built.
struct ScreenDesign
{
    // How Esc closes the screen; a close by Esc is a close like the close box's.
    enum class Escape {
        Closes,            // an Esc no control takes closes the screen
        ClosesEverywhere,  // Esc closes it whichever control has the focus
        ClosesOffControls, // only while no control has the focus: in a box it would drop what is typed
    };

    QString objectName;
    QString title; // empty: the screen sets it itself (it names a mode or a date)
    int widthTwips = 0;
    int heightTwips = 0;
    int helpTopic = HelpTopic::kNone;
    // For a screen whose regions have topics of their own: the topic of a
    // right click on `under`, the control below the mouse (it may be none).
    std::function<int(const QWidget* under)> helpTopicAt = {};
    Escape escape = Escape::Closes;
};

// The base of every screen the main screen opens: a window of its own at its
// design size, scaled and centred, deleted when it closes, with its help topic
// on a right click and Esc as the design says. It builds the controls at their
// design positions, tracks whether the user changed entries since the last
// save, asks the one leave question, and hears when the club's settings change
// or its files are opened again.
//
// A screen builds its controls in its constructor and ends it with
// finishScreen(); it overrides settingsChanged() and filesReopened() where
// what it shows depends on them.
class ScreenWindow : public QWidget
{
    Q_OBJECT

public:
    // Which changes of a control count as the user's entries.
    enum class Tracking {
        None,
        UserEdits, // what the user types or clicks
        AnyChange, // any change of the text or check, also by the screen, except while it fills the form
    };
    struct BoxOptions
    {
        int maxLength = 0; // 0: no limit beyond the box's own
        std::optional<KeyMode> keys = std::nullopt;
        Tracking tracking = Tracking::UserEdits;
        // Typed, not shown (a password, a code): one "*" for each character.
        bool secret = false;
    };

    // The question before the screen closes with entries not saved.
    struct LeaveQuestion
    {
        enum class Wording {
            SaveEntries, // "Save Entries?" as the title of a box without text
            SaveChanges, // "Save Changes?" under "Attention"
        };
        Wording wording = Wording::SaveEntries;
        // What Yes runs; false when a message refused the entries.
        std::function<bool()> save;
        // What must hold, beyond entries changed since the last save, for the
        // question to be asked (a code typed, no save used yet); none: nothing more.
        std::function<bool()> worthAsking = {};
    };

    explicit ScreenWindow(const ScreenDesign& design, QWidget* parent = nullptr);
    // A screen of the club's files: it follows their settings and their re-opening.
    ScreenWindow(FileSet& files, const ScreenDesign& design, QWidget* parent = nullptr);

    // Change tracking: entries the user made since the form was filled or saved.
    bool isModified() const { return m_modified; }
    void markChanged() { m_modified = true; }
    // A save ran: the entries are stored, and a save was used on this screen.
    void markSaved()
    {
        m_modified = false;
        m_saveUsed = true;
    }
    // The form shows what is stored again (filled afresh or emptied).
    void markUnchanged() { m_modified = false; }
    bool saveUsed() const { return m_saveUsed; }
    // Runs `fill`, whose changes to the controls are the screen's, not the user's.
    void fillForm(const std::function<void()>& fill);

    // Builders of the controls at their design positions, twips(...).
    QLineEdit* box(QWidget* parent, const QString& name, const QRect& geometry, const BoxOptions& options);
    QLineEdit* box(QWidget* parent, const QString& name, const QRect& geometry);
    QComboBox* list(QWidget* parent, const QString& name, const QRect& geometry,
                    const QStringList& items = {});
    QCheckBox* check(QWidget* parent, const QString& name, const QString& caption, const QRect& geometry,
                     Tracking tracking = Tracking::None);
    QLabel* label(QWidget* parent, const QString& name, const QString& text, const QRect& geometry)
    {
        return makeLabel(parent, name, text, geometry);
    }
    QLabel* panel(QWidget* parent, const QString& name, const QRect& geometry)
    {
        return makePanel(parent, name, geometry);
    }
    QPushButton* button(QWidget* parent, const QString& name, const QString& caption, const QRect& geometry)
    {
        return makeButton(parent, name, caption, geometry);
    }

    // A save's refusal: its message, then the user back in the box it names,
    // its text selected to be typed over.
    template <typename Box> void showRefusal(const SaveRefusal<Box>& refusal, QLineEdit* box)
    {
        toolkit().showRefusal(this, refusal);
        returnTo(box);
    }
    void returnTo(QLineEdit* box);

    // Leaving by the screen's Exit: asks `question` when there are entries to
    // ask about, then closes; a Yes whose save a message refused keeps the
    // screen open for the entries to be put right.
    void exitAsking(const LeaveQuestion& question);
    // Every close asks `question` first (Exit, Esc, the close box, the end of
    // the program); the screen closes whatever the save answers.
    void askOnEveryClose(const LeaveQuestion& question);

protected:
    // The one finishing step once the controls stand: scaled and centred, and
    // with a status line, its tips (the screen fills in their texts).
    StatusTips* finishScreen(QLabel* statusLine = nullptr, bool tipsUseNote = false);

    // The settings record changed elsewhere (names, switches): what the screen
    // shows of them follows.
    virtual void settingsChanged() {}
    // The data files were closed and opened again: what the screen shows of
    // them belongs to the files it was read from.
    virtual void filesReopened() {}

    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool asks(const LeaveQuestion& question) const;
    // Asks; true when the screen may close.
    bool askToSave(const LeaveQuestion& question);
    // Joins `control` to the change tracking: its `edited` signal counts the
    // user's edits, its `changed` signal every change.
    template <class Control, class Edited, class Changed>
    void track(Control* control, Tracking tracking, Edited edited, Changed changed);
    bool isOnControl(const QWidget* widget) const;

    ScreenDesign m_design;
    FileSet* m_files = nullptr;
    std::optional<LeaveQuestion> m_everyClose;
    bool m_modified = false;
    bool m_saveUsed = false;
    bool m_filling = false;
};
