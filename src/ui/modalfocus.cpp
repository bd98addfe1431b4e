#include "ui/modalfocus.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <memory>

namespace {

// `window` or a window it belongs to (a box's screen, that screen's owner).
bool ownedBy(const QWidget* window, const QWidget* owner)
{
    for (const QWidget* w = window; w; w = w->parentWidget() ? w->parentWidget()->window() : nullptr) {
        if (w == owner)
            return true;
    }
    return false;
}

// A box blocks the windows it belongs to (window-modal), or every window
// but itself and its own (application-modal).
bool blocks(const QWidget* box, const QWidget* window)
{
    if (box == window || !box->isVisible() || !box->isWindow())
        return false;
    switch (box->windowModality()) {
    case Qt::WindowModal:
        return box->parentWidget() && ownedBy(box->parentWidget()->window(), window);
    case Qt::ApplicationModal:
        return !ownedBy(window, box);
    case Qt::NonModal:
        break;
    }
    return false;
}

QWidget* boxBlocking(const QWidget* window)
{
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget* candidate : windows) {
        if (blocks(candidate, window))
            return candidate;
    }
    return nullptr;
}

} // namespace

void ModalFocusKeeper::install()
{
    static ModalFocusKeeper* keeper = nullptr;
    if (keeper)
        return;
    keeper = new ModalFocusKeeper(qApp);
    qApp->installEventFilter(keeper);
}

QWidget* ModalFocusKeeper::blockingBox(const QWidget* window)
{
    QWidget* box = boxBlocking(window);
    // A box may itself be blocked by one in front of it; the front one takes
    // the keys. Bounded: a box never blocks itself, and there are only so
    // many windows.
    for (qsizetype n = QApplication::topLevelWidgets().size(); box && n > 0; --n) {
        QWidget* front = boxBlocking(box);
        if (!front)
            break;
        box = front;
    }
    return box;
}

bool ModalFocusKeeper::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::WindowActivate || !watched->isWidgetType())
        return false;
    auto* window = static_cast<QWidget*>(watched);
    if (!window->isWindow())
        return false;
    if (QWidget* box = blockingBox(window)) {
        // After the activation has run its course, so the window manager's
        // choice does not win over the box again.
        QPointer<QWidget> guarded = box;
        QTimer::singleShot(0, box, [guarded] {
            if (guarded && guarded->isVisible()) {
                guarded->raise();
                guarded->activateWindow();
            }
        });
    }
    return false;
}

void takeKeyboardOnceShown(QWidget* window)
{
    // About a second: longer than a window manager needs to settle. Having
    // the keyboard once is not enough: the window manager may still take it
    // away as it deals with the window that went.
    constexpr int kTries = 20;
    constexpr int kIntervalMs = 50;
    auto* timer = new QTimer(window);
    timer->setInterval(kIntervalMs);
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, window, [window, timer, tries] {
        QWidget* active = QApplication::activeWindow();
        const bool otherActive = active && active != window && active->isVisible();
        if (!window->isVisible() || otherActive || ++*tries > kTries) {
            timer->deleteLater();
            return;
        }
        if (!window->isActiveWindow())
            window->activateWindow();
    });
    window->activateWindow();
    timer->start();
}
