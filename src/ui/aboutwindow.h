#pragma once

#include <QStringList>
#include <QUrl>
#include <QWidget>

class QLabel;

// The About window ("idn"): the program's picture, name, version and
// publisher, and a link to the publisher's web page.
class AboutWindow : public QWidget
{
    Q_OBJECT

public:
    // Shows the window, not modally, centred on the display; a second call
    // brings the open window to the front.
    static void showAbout();

    explicit AboutWindow(QWidget* parent = nullptr);

    static QUrl webAddress();
    // The lines printed beside the picture: name and version, then the publisher's.
    static QStringList textLines();

    QWidget* pictureArea() const { return m_picture; }
    QLabel* link() const { return m_link; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_picture;
    QLabel* m_link;
};
