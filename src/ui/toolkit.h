#pragma once

#include "data/saveanswer.h"

#include <QFont>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <optional>

class QPrinter;

// Everything a screen asks of the desktop goes through the current Toolkit:
// message boxes, the beep, the pop-up note, the busy pointer, opening an
// address, the printer and font dialogs and the print preview. Tests install a ScriptedToolkit that records
// what a person would have seen and answers the questions from a script.
class Toolkit
{
public:
    enum class Icon { Warning, Question, Error, Information, None };
    enum class Buttons { Ok, OkCancel, YesNo };
    enum class Answer { Ok, Cancel, Yes, No };

    struct Prompt
    {
        Icon icon = Icon::Warning;
        QString title;
        QString text;
        Buttons buttons = Buttons::Ok;
        // The screen that asks: the box is modal to it and centred on it.
        // Without one, the active screen of the program.
        QPointer<QWidget> owner;
        // What the box says below its message: for a question that destroys
        // something, what exactly goes (which files, which dates, how many).
        QString detail;
        // The button Enter presses. A question whose other answer destroys
        // something defaults to the answer that keeps it (Cancel or No).
        std::optional<Answer> defaultAnswer;
    };

    static inline const QString kAttention = QStringLiteral("Attention");

    virtual ~Toolkit() = default;

    // The toolkit in use; the desktop one unless a test installed another.
    static Toolkit& current();
    // Installs `toolkit` (not owned); nullptr goes back to the desktop toolkit.
    static void setCurrent(Toolkit* toolkit);

    // Message boxes. Waits for the answer.
    virtual Answer ask(const Prompt& prompt) = 0;
    virtual void beep() = 0;
    // The pop-up note beside the mouse pointer; an empty text hides it.
    virtual void showNote(const QString& text) = 0;
    virtual void setBusy(bool busy) = 0;
    // Opens an address with the desktop's default handler; failures are ignored.
    virtual void openUrl(const QUrl& url) = 0;
    // The folder dialog, starting in `startFolder`: the folder chosen, or an
    // empty text when the user cancels.
    virtual QString chooseFolder(QWidget* owner, const QString& title, const QString& startFolder) = 0;
    // The file dialog for existing files of any type, starting in
    // `startFolder`: the files chosen, none when the user cancels.
    virtual QStringList chooseFiles(QWidget* owner, const QString& title, const QString& startFolder) = 0;

    // Printed reports. The print set-up dialog sets up `printer`; false when
    // it was cancelled.
    virtual bool choosePrinter(QWidget* owner, QPrinter& printer) = 0;
    // The font dialog, listing fixed-pitch fonts only; none when cancelled.
    virtual std::optional<QFont> chooseFixedPitchFont(QWidget* owner, const QFont& initial) = 0;
    // Shows the pages `paint` draws on `printer` before anything is printed:
    // true when they are to be printed, false when the preview was closed.
    virtual bool previewPrint(QWidget* owner, QPrinter& printer,
                              const std::function<void(QPrinter*)>& paint) = 0;

    // Shorthands for the message boxes the screens use; `owner` is the screen asking.
    void warn(QWidget* owner, const QString& text, const QString& title = kAttention)
    {
        ask({Icon::Warning, title, text, Buttons::Ok, owner});
    }
    void error(QWidget* owner, const QString& text, const QString& title = kAttention)
    {
        ask({Icon::Error, title, text, Buttons::Ok, owner});
    }
    void inform(QWidget* owner, const QString& text, const QString& title = kAttention)
    {
        ask({Icon::Information, title, text, Buttons::Ok, owner});
    }
    bool askYesNo(QWidget* owner, const QString& text, const QString& title = kAttention)
    {
        return ask({Icon::Question, title, text, Buttons::YesNo, owner}) == Answer::Yes;
    }
    bool askOkCancel(QWidget* owner, const QString& text, const QString& title = kAttention)
    {
        return ask({Icon::Question, title, text, Buttons::OkCancel, owner}) == Answer::Ok;
    }
    // A save's refusal: its message under its own title, or "Attention".
    template <typename Box> void showRefusal(QWidget* owner, const SaveRefusal<Box>& refusal)
    {
        warn(owner, refusal.message, refusal.title.isEmpty() ? kAttention : refusal.title);
    }
    // A Yes/No question whose Yes cannot be taken back: Enter answers No.
    bool askYesNoKeeping(QWidget* owner, const QString& text, const QString& title = kAttention)
    {
        return ask({Icon::Question, title, text, Buttons::YesNo, owner, {}, Answer::No}) == Answer::Yes;
    }
    // A question whose OK destroys something: `detail` says what, and Enter
    // (the default button) is Cancel.
    bool askBeforeDestroying(QWidget* owner, Icon icon, const QString& title, const QString& text,
                             const QString& detail)
    {
        return ask({icon, title, text, Buttons::OkCancel, owner, detail, Answer::Cancel}) == Answer::Ok;
    }
    // A box that carries its message in the title and has an empty text.
    Answer askTitleOnly(QWidget* owner, Icon icon, const QString& title, Buttons buttons)
    {
        return ask({icon, title, QString(), buttons, owner});
    }
};

inline Toolkit& toolkit()
{
    return Toolkit::current();
}

inline void beep()
{
    Toolkit::current().beep();
}

inline void showNote(const QString& text)
{
    Toolkit::current().showNote(text);
}

// Shows the busy pointer for as long as it lives.
class BusyPointer
{
public:
    BusyPointer() { Toolkit::current().setBusy(true); }
    ~BusyPointer() { Toolkit::current().setBusy(false); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};
