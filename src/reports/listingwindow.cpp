#include "reports/listingwindow.h"

#include "reports/reportprinter.h"
#include "ui/placement.h"

#include <QCloseEvent>
#include <QListWidget>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>

namespace {

QPointer<ListingWindow> g_open;

// A report line is up to 81 characters; the window shows that much at 9 points.
constexpr int kDesignWidth = 9900;
constexpr int kDesignHeight = 6900;
constexpr int kListFontSize = 9;
// What a panel beside the lines gets at least when the window widens for it.
constexpr int kSidePanelWidth = 11400;
// The window frame the window manager draws around the window, at most.
constexpr int kFrameAllowance = 32;

} // namespace

ListingWindow::ListingWindow()
    : ScreenWindow({QStringLiteral("shw"),
                    QString(),
                    kDesignWidth,
                    kDesignHeight,
                    HelpTopic::kNone,
                    {},
                    ScreenDesign::Escape::ClosesEverywhere})
{
    m_panes = new QSplitter(Qt::Horizontal, this);
    m_panes->setObjectName(QStringLiteral("shwPanes"));
    m_panes->setChildrenCollapsible(false);
    m_panes->setGeometry(twips(0, 0, kDesignWidth, kDesignHeight));
    m_list = new QListWidget(m_panes);
    m_list->setObjectName(QStringLiteral("blist1"));
    m_panes->addWidget(m_list);
    QFont font = defaultReportFont();
    font.setPointSize(kListFontSize);
    m_list->setFont(font);
    // A report's columns only mean something whole: no wrapping, no "..."
    // at the right edge; a long line scrolls.
    m_list->setWordWrap(false);
    m_list->setTextElideMode(Qt::ElideNone);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_list->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setUniformItemSizes(true);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    finishScreen();
}

ListingWindow* ListingWindow::showListingWindow(const QString& caption)
{
    if (g_open) {
        g_open->m_list->clear();
        g_open->dropSidePanel();
    } else
        g_open = new ListingWindow;
    g_open->setWindowTitle(caption);
    g_open->show();
    g_open->raise();
    g_open->activateWindow();
    return g_open;
}

ListingWindow* ListingWindow::current()
{
    return g_open;
}

void ListingWindow::appendLine(const QString& text)
{
    m_list->addItem(text);
}

QStringList ListingWindow::lines() const
{
    QStringList texts;
    for (int row = 0; row < m_list->count(); ++row)
        texts << m_list->item(row)->text();
    return texts;
}

void ListingWindow::showBeside(QWidget* panel)
{
    dropSidePanel();
    m_panes->addWidget(panel);
    // A wider window gives its room to the panel: the lines need no more.
    m_panes->setStretchFactor(0, 0);
    m_panes->setStretchFactor(1, 1);

    int linesWidth = 0;
    const QFontMetrics metrics(m_list->font());
    for (const QString& line : lines())
        linesWidth = std::max(linesWidth, metrics.horizontalAdvance(line));
    linesWidth += 2 * m_list->frameWidth() + m_list->verticalScrollBar()->sizeHint().width() +
                  metrics.averageCharWidth();
    int width = std::max(this->width(), linesWidth + twipsToPixels(kSidePanelWidth));
    if (const QScreen* display = screen())
        width = std::min(width, display->availableGeometry().width() - kFrameAllowance);
    resize(width, height());
    m_panes->setSizes({linesWidth, std::max(0, m_panes->width() - linesWidth)});
    centreOnScreen(this);
}

QWidget* ListingWindow::sidePanel() const
{
    return m_panes->count() > 1 ? m_panes->widget(1) : nullptr;
}

void ListingWindow::dropSidePanel()
{
    delete sidePanel();
}

void ListingWindow::closeEvent(QCloseEvent* event)
{
    ScreenWindow::closeEvent(event);
    emit closed();
}
