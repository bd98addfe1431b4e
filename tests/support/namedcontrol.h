#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

// The screen tests reach controls by their object names; a missing control is a
// broken screen, so the test run stops there instead of crashing on a null.
template <class T> T* namedControl(const QObject& parent, const QString& name)
{
    T* found = parent.findChild<T*>(name);
    if (!found)
        qFatal("no control %s", qPrintable(name));
    return found;
}
