#pragma once

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <functional>

// Does `steps` with the next modal dialog of type T once it is up, as a
// person at the screen would. A dialog the steps left open (a check failed
// half way) is cancelled, so a failing test ends.
template <class T> void whenShown(std::function<void(T*)> steps)
{
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, steps] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        steps(dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
    timer->start();
}

// Counts the dialogs of type T shown while it lives.
template <class T> class ShownCounter : public QObject
{
public:
    ShownCounter() { qApp->installEventFilter(this); }
    int count() const { return m_count; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<T*>(watched))
            ++m_count;
        return false;
    }

private:
    int m_count = 0;
};
