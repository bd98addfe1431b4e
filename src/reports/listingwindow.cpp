#include "reports/listingwindow.h"

#include "reports/reportprinter.h"
#include "ui/placement.h"

#include <QCloseEvent>
#include <QListWidget>
#include <QPointer>

namespace {

QPointer<ListingWindow> g_open;

// A report line is up to 81 characters; the window shows that much at 9 points.
constexpr int kDesignWidth = 9900;
constexpr int kDesignHeight = 6900;
constexpr int kListFontSize = 9;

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
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("blist1"));
    m_list->setGeometry(twips(0, 0, kDesignWidth, kDesignHeight));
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
    if (g_open)
        g_open->m_list->clear();
    else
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

void ListingWindow::closeEvent(QCloseEvent* event)
{
    ScreenWindow::closeEvent(event);
    emit closed();
}
