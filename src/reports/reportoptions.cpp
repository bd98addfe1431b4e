/*
 * Helpers shared by the report options screens. They make option buttons that take clicks on their
 * whole rectangle, set focus rules for a button group, and run a built report. runChosenReport
 * decides from the destination and the error whether the report goes out at all, hands it to
 * ReportRun, and then tells any file failure.
 */
#include "reports/reportoptions.h"

#include "reports/listingwindow.h"
#include "ui/toolkit.h"

#include <QRadioButton>

namespace {

// An option button answers a click anywhere on it, as it is drawn, not only
// on its circle and caption.
class OptionButton : public QRadioButton
{
public:
    using QRadioButton::QRadioButton;

protected:
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

} // namespace

QRadioButton* makeOption(QWidget* parent, const QString& name, const QString& caption, const QRect& geometry)
{
    auto* made = new OptionButton(caption, parent);
    made->setObjectName(name);
    made->setGeometry(geometry);
    return made;
}

void tabToChosenOption(const QList<QRadioButton*>& group)
{
    // Only the checked button takes Tab focus; the others keep click focus. follow reruns on every
    // toggle of any button in the group, so the Tab stop moves with the choice.
    const auto follow = [group] {
        for (QRadioButton* option : group)
            option->setFocusPolicy(option->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
    };
    for (QRadioButton* option : group)
        QObject::connect(option, &QRadioButton::toggled, option, follow);
    follow();
}

ReportRun::Outcome runChosenReport(QWidget* optionsScreen, QWidget* mainScreen, ReportDestination destination,
                                   const BuiltReport& built)
{
    // A printer run that carries an error never reaches ReportRun. The options screen closes and
    // the failure is told over the main screen.
    if (built.error && destination == ReportDestination::Printer) {
        optionsScreen->close();
        showFileFailure(mainScreen, built.error);
        return ReportRun::Outcome::Failed;
    }
    ReportRun run(optionsScreen, destination);
    run.setOptionsScreen(optionsScreen);
    run.setMainScreen(mainScreen);
    const ReportRun::Outcome outcome = run.run(built.report);
    if (!built.error)
        return outcome;
    showFileFailure(ListingWindow::current() ? ListingWindow::current() : mainScreen, built.error);
    // A run that failed gives the calendar back, also beside the lines it left.
    if (mainScreen)
        mainScreen->show();
    return ReportRun::Outcome::Failed;
}

void showFileFailure(QWidget* owner, const FileError& error)
{
    if (error.kind == FileError::Kind::Other)
        toolkit().askTitleOnly(owner, Toolkit::Icon::Warning, FileError::errorNumberText(error.code),
                               Toolkit::Buttons::Ok);
    else
        toolkit().warn(owner, error.message());
}
