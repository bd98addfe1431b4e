/*
 * Sets the application's name, version and default 8-point font, keeps it running when its last
 * window closes, and installs modal focus handling.
 */
#include "ui/application.h"

#include "ui/modalfocus.h"

#include <QApplication>
#include <QFont>

void applyApplicationSettings()
{
    QApplication::setApplicationName(QStringLiteral("Brindlee"));
    QApplication::setApplicationVersion(QStringLiteral(BRINDLEE_VERSION));
    QApplication::setFont(QFont(QStringLiteral("Liberation Sans"), 8));
    QApplication::setQuitOnLastWindowClosed(false);
    ModalFocusKeeper::install();
}
