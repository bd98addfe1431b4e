/*
 * Builds a named, placed line edit with a length cap for a tab, and adds a key filter only when a
 * mode is given.
 */
#include "restrictions/restrictiontab.h"

#include <QLineEdit>

QLineEdit* RestrictionTab::makeBox(QWidget* parent, const QString& name, const QRect& geometry, int maxLength,
                                   std::optional<KeyMode> mode)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setGeometry(geometry);
    box->setMaxLength(maxLength);
    if (mode)
        KeyFilter::install(box, *mode);
    return box;
}
