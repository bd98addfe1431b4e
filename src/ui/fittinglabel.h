#pragma once

#include <QLabel>

// A panel label whose text is always shown whole: the font steps down from
// its design size until the text fits the panel's width, however small the
// screen's scaling has made the panel.
class FittingLabel : public QLabel
{
    Q_OBJECT

public:
    FittingLabel(QWidget* parent, qreal designPointSize);

    void setFittedText(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fit();

    qreal m_designPointSize;
};
