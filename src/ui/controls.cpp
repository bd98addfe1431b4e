#include "ui/controls.h"

#include "ui/keyfilter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, const QRect& geometry)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    return label;
}

QLabel* makePanel(QWidget* parent, const QString& name, const QRect& geometry)
{
    QLabel* panel = makeLabel(parent, name, QString(), geometry);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    return panel;
}

QPushButton* makeButton(QWidget* parent, const QString& name, const QString& caption, const QRect& geometry)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    return button;
}

QLineEdit* makeBox(QWidget* parent, const QString& name, const QRect& geometry, int maxLength,
                   std::optional<KeyMode> keys)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setGeometry(geometry);
    if (maxLength > 0)
        box->setMaxLength(maxLength);
    if (keys)
        KeyFilter::install(box, *keys);
    return box;
}

QComboBox* makeList(QWidget* parent, const QString& name, const QRect& geometry, const QStringList& items)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(name);
    list->setGeometry(geometry);
    list->addItems(items);
    return list;
}

QCheckBox* makeCheck(QWidget* parent, const QString& name, const QString& caption, const QRect& geometry)
{
    auto* check = new QCheckBox(caption, parent);
    check->setObjectName(name);
    check->setGeometry(geometry);
    return check;
}
