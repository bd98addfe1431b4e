#pragma once

#include "ui/placement.h"

#include <QObject>
#include <QStringList>

class QWidget;

// Proportional scaling of a screen's controls. A screen's controls are placed
// at design positions with no layout; when the screen is resized they move and
// stretch in proportion to the inner size the screen had when it was first
// shown. Fonts and the screen's own size are left alone.
//
// The arithmetic is done in twips (15 per pixel at 96 dpi) with whole-number
// divisions throughout, so a layout drawn in twips always scales to the same
// figures.

// Scales the controls of `form` (the widget whose size is the screen's inner
// size). The first call for a form name registers the form and the placement
// of its controls; every later call, for the rest of the run and also for a
// new instance of a screen with the same name, scales from that registration.
void scaleForm(QWidget* form);

namespace Scaling {

using ::kTwipsPerPixel;
// Controls on hidden tab pages sit this far left of their real place.
constexpr int kHiddenOffset = 75000;
// A screen whose top is this low (minimised) is not scaled.
constexpr int kMinimisedTop = 30000;

struct Placement
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// The integer percent of a current inner length against the registered one.
int percent(int currentTwips, int registeredTwips);

// The new placement of a control registered at `registered` (its real place,
// hidden offset removed). `hidden` is true when the control's current left is
// below 0; it then stays hidden at its scaled place minus the hidden offset.
Placement scale(const Placement& registered, int widthPercent, int heightPercent, bool hidden);

// Forgets every registered form and control (for tests: a real run keeps the
// tables for its whole life).
void resetTables();
bool isRegistered(const QString& formName);
// The names of the registered controls of a form, sorted.
QStringList registeredControls(const QString& formName);

} // namespace Scaling

// Joins a screen to the scaling with one line: every resize of `form`,
// including the first one when the screen is shown, runs scaleForm(form).
class FormScaler : public QObject
{
    Q_OBJECT

public:
    // Attaches once; a second call for the same form returns the first scaler.
    static FormScaler* attach(QWidget* form);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit FormScaler(QWidget* form);
    QWidget* m_form;
};
