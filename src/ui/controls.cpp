/*
 * Makes each plain control as a child of its parent, gives it an object name and a fixed geometry,
 * and returns it typed. The parent owns each control through Qt's parent-child tree.
 */
#include "ui/controls.h"

#include "ui/keyfilter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace {

// Every maker uses this to set the name and geometry and get back the same control with its own
// type, so further settings can follow.
template <class Control> Control* placed(Control* control, const QString& name, const QRect& geometry)
{
    control->setObjectName(name);
    control->setGeometry(geometry);
    return control;
}

} // namespace

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, const QRect& geometry)
{
    return placed(new QLabel(text, parent), name, geometry);
}

QLabel* makePanel(QWidget* parent, const QString& name, const QRect& geometry)
{
    QLabel* panel = makeLabel(parent, name, QString(), geometry);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    return panel;
}

QPushButton* makeButton(QWidget* parent, const QString& name, const QString& caption, const QRect& geometry)
{
    return placed(new QPushButton(caption, parent), name, geometry);
}

QLineEdit* makeBox(QWidget* parent, const QString& name, const QRect& geometry, int maxLength,
                   std::optional<KeyMode> keys)
{
    QLineEdit* box = placed(new QLineEdit(parent), name, geometry);
    // A limit of zero or less leaves QLineEdit's own maximum length.
    if (maxLength > 0)
        box->setMaxLength(maxLength);
    if (keys)
        KeyFilter::install(box, *keys);
    return box;
}

QComboBox* makeList(QWidget* parent, const QString& name, const QRect& geometry, const QStringList& items)
{
    QComboBox* list = placed(new QComboBox(parent), name, geometry);
    list->addItems(items);
    return list;
}

void setTabChain(const QList<QWidget*>& controls)
{
    // Starting at 1 links each control to the one before it; a list of zero or one control sets no
    // order.
    for (qsizetype i = 1; i < controls.size(); ++i)
        QWidget::setTabOrder(controls[i - 1], controls[i]);
}

QCheckBox* makeCheck(QWidget* parent, const QString& name, const QString& caption, const QRect& geometry)
{
    return placed(new QCheckBox(caption, parent), name, geometry);
}
