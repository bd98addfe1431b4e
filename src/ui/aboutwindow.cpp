/*
 * Builds the About window: a fixed-size top-level window with a white picture area that paints a
 * corner mark, the program picture and the text lines each time it paints, and an underlined label
 * below it that opens the web page on a left-button release. showAbout keeps one window through a
 * static guarded pointer and makes a new one once the last is closed. The window's own paint adds
 * a grey shadow behind the picture area, and Escape closes it.
 */
#include "ui/aboutwindow.h"

#include "ui/pictures.h"
#include "ui/toolkit.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>

namespace {

constexpr QSize kWindowSize(400, 262);
// Window coordinates: kPicture and kTextLeft are window coordinates too, so the painting subtracts
// this area's top-left from them.
constexpr QRect kPictureArea(12, 12, 374, 200);
constexpr QRect kPicture(20, 40, 96, 96);
constexpr int kTextLeft = 132;

const QColor kShadow(128, 128, 128);
const QColor kGreen(30, 90, 30);

// The picture area prints the program's name, version and publisher over its
// picture each time it is painted.
class PictureArea : public QWidget
{
public:
    explicit PictureArea(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("pic1"));
        // Auto-fill with a white Window colour gives the area a white ground beneath whatever
        // paintEvent draws.
        setAutoFillBackground(true);
        QPalette colours = palette();
        colours.setColor(QPalette::Window, Qt::white);
        setPalette(colours);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(QPen(QColor(96, 96, 96), 1));
        // Shrunk by one pixel on the right and bottom, so the one-pixel border's far edges fall
        // inside the widget.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        // Turned on only after the border, so antialiasing covers the corner mark, picture and
        // text but not the border.
        painter.setRenderHint(QPainter::Antialiasing);

        // The corner mark.
        painter.setPen(QPen(kGreen, 2));
        painter.drawLine(QPoint(6, 6), QPoint(26, 6));
        painter.drawLine(QPoint(6, 6), QPoint(6, 26));

        drawProgramPicture(painter, kPicture.translated(-kPictureArea.topLeft()));

        const QStringList lines = AboutWindow::textLines();
        QFont nameFont = font();
        nameFont.setPointSizeF(font().pointSizeF() * 2);
        nameFont.setBold(true);
        painter.setPen(kGreen);
        painter.setFont(nameFont);
        // The first baseline sits 22 pixels down plus the ascent of the double-size bold font;
        // value(0) gives empty text if there are no lines.
        int y = 22 + QFontMetrics(nameFont).ascent();
        painter.drawText(kTextLeft - kPictureArea.left(), y, lines.value(0));
        y += QFontMetrics(nameFont).descent() + 6;

        painter.setFont(font());
        painter.setPen(Qt::black);
        const QFontMetrics fm(font());
        for (int i = 1; i < lines.size(); ++i) {
            y += fm.ascent();
            painter.drawText(kTextLeft - kPictureArea.left(), y, lines.at(i));
            // A blank line adds only its ascent and descent, while a line with text adds 3 pixels
            // more.
            y += fm.descent() + (lines.at(i).isEmpty() ? 0 : 3);
        }
    }
};

} // namespace

AboutWindow::AboutWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("idn"));
    setWindowTitle(QStringLiteral("About"));
    setFixedSize(kWindowSize);

    m_picture = new PictureArea(this);
    m_picture->setGeometry(kPictureArea);

    m_link = new QLabel(this);
    m_link->setObjectName(QStringLiteral("lblWeb"));
    // The label shows only the host part of the address.
    m_link->setText(webAddress().host());
    QFont linkFont = m_link->font();
    linkFont.setUnderline(true);
    m_link->setFont(linkFont);
    QPalette linkPalette = m_link->palette();
    linkPalette.setColor(QPalette::WindowText, QColor(0, 0, 192));
    m_link->setPalette(linkPalette);
    m_link->setCursor(Qt::PointingHandCursor);
    m_link->adjustSize();
    // adjustSize comes first so the width used here fits the text; the label is centred under the
    // picture area, 18 pixels below its bottom edge.
    m_link->move(kPictureArea.left() + (kPictureArea.width() - m_link->width()) / 2,
                 kPictureArea.bottom() + 18);
    // The window watches the label's events, so a left-button release on it opens the page (see
    // eventFilter).
    m_link->installEventFilter(this);
}

QUrl AboutWindow::webAddress()
{
    return QUrl(QStringLiteral("https://www.brindlee.example/"));
}

QStringList AboutWindow::textLines()
{
    return {QStringLiteral("Brindlee"),
            QStringLiteral("Version ") + QCoreApplication::applicationVersion(),
            QStringLiteral("Tee-time reservations for golf clubs"),
            QString(),
            QStringLiteral("Brindlee Software"),
            QStringLiteral("14 Links Road, Ashcombe"),
            QStringLiteral("support@brindlee.example"),
            QString(),
            QStringLiteral("Copyright \u00A9 2026 Brindlee Software")};
}

void AboutWindow::showAbout()
{
    // A QPointer becomes null once its window is deleted on close, so this static never points at
    // a deleted window.
    static QPointer<AboutWindow> window;
    // A closed window is on its way out; a new one takes its place.
    const bool opened = window && window->isVisible();
    if (!opened) {
        window = new AboutWindow;
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->show();
    if (!opened) {
        // Centred with its frame, which the window has only once it is shown.
        if (const QScreen* screen = window->screen()) {
            const QRect display = screen->geometry();
            const QSize outer = window->frameGeometry().size();
            window->move(display.x() + (display.width() - outer.width()) / 2,
                         display.y() + (display.height() - outer.height()) / 2);
        }
    }
    // Raising and activating brings a window that was already open to the front as well as a new
    // one.
    window->raise();
    window->activateWindow();
}

void AboutWindow::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    // The picture area's shadow, drawn anew with every paint of the window.
    QPainter painter(this);
    painter.setPen(kShadow);
    const QRect area = m_picture->geometry();
    // The area's rectangle moved 2 pixels right and down; the child area covers most of it,
    // leaving a grey edge at the right and bottom.
    painter.drawRect(QRect(area.topLeft() + QPoint(2, 2), area.size() - QSize(1, 1)));
}

void AboutWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // A window made by showAbout is deleted once closed.
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool AboutWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_link && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        toolkit().openUrl(webAddress());
        // The release is consumed here, so the label does nothing more with it; any other event
        // goes to the base filter.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
