#pragma once

#include <QWidget>

class QLabel;

// The pop-up note ("hlp"): a small pale yellow window without a title bar that
// shows a short message beside the mouse pointer without taking the focus.
class NoteWindow : public QWidget
{
    Q_OBJECT

public:
    static NoteWindow& instance();

    // Shows `text` 20 pixels below and 2 to the right of the pointer; an empty text hides the note.
    void showText(const QString& text);
    // The same at a given pointer position (global pixels).
    void showTextAt(const QString& text, const QPoint& pointer);
    QString text() const;
    QLabel* label() const { return m_label; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    NoteWindow();
    QLabel* m_label;
};
