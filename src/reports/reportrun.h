#pragma once

#include "reports/reportoutput.h"

#include <QPointer>
#include <QWidget>

// One run of a report into the listing window or onto the printer, with the
// start and end steps every report shares and its failures handled in one
// place. The report is built first (by the core); the run only writes it.
class ReportRun
{
public:
    enum class Outcome {
        Done,      // written (for the listing window: shown, still open)
        Cancelled, // a dialog was cancelled: the run ended quietly
        Failed,    // the run ended on a failure the user was told about
    };

    static inline const QString kCheckPrinter = QStringLiteral(" Check Printer! ");
    static inline const QString kNoFontSelected = QStringLiteral("No Font Selected");

    // `owner` is the screen the dialogs and boxes belong to.
    ReportRun(QWidget* owner, ReportDestination destination);

    // The options screen the report was chosen on: closed as the run starts.
    void setOptionsScreen(QWidget* screen) { m_optionsScreen = screen; }
    // The main screen: hidden while the run works and shown again when it
    // ends, or, for a displayed report, when the listing window closes.
    void setMainScreen(QWidget* screen) { m_mainScreen = screen; }

    // The report to its destination. On the printer: the printer dialog, the
    // font dialog, then the pages; the dialogs' OK is the go-ahead, nothing
    // else is asked.
    Outcome run(const Report& report);
    // The preview, a command of its own beside Print: the pages as the printer
    // chosen last would get them, in the font chosen last (the report font
    // before any), printing nothing. Its Print button runs the printing as the
    // Print command does; closing it ends quietly, with the screens as they were.
    Outcome preview(const Report& report);

    // The font chosen for the printer in the last printed run.
    QString fontFamily() const { return m_fontFamily; }

private:
    Outcome runTo(ReportDestination destination, const Report& report);
    Outcome display(const Report& report);
    Outcome print(const Report& report);
    bool askRetry() const;

    QPointer<QWidget> m_owner;
    ReportDestination m_destination;
    QPointer<QWidget> m_optionsScreen;
    QPointer<QWidget> m_mainScreen;
    QString m_fontFamily;
};
