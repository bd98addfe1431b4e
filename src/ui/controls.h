#pragma once

#include <QLabel>
#include <QPushButton>

// The plain controls every screen places at its design positions.

inline QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, const QRect& geometry)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    return label;
}

// A sunken panel that shows a text (names, figures, the status line).
inline QLabel* makePanel(QWidget* parent, const QString& name, const QRect& geometry)
{
    QLabel* panel = makeLabel(parent, name, QString(), geometry);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    return panel;
}

inline QPushButton* makeButton(QWidget* parent, const QString& name, const QString& caption,
                               const QRect& geometry)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    return button;
}
