/*
 * While it lives, this object is the current toolkit. Each destructor puts back the toolkit it
 * replaced, so nested instances must be destroyed in the reverse order of their creation.
 */
#include "support/desktopprinting.h"

#include <QPrinter>

DesktopPrinting::DesktopPrinting(QString pdfPath)
    : m_previous(&Toolkit::current()), m_pdfPath(std::move(pdfPath))
{
    Toolkit::setCurrent(this);
}

DesktopPrinting::~DesktopPrinting()
{
    Toolkit::setCurrent(m_previous);
}

bool DesktopPrinting::choosePrinter(QWidget*, QPrinter& printer)
{
    // Output goes to a PDF file, so no printer device is needed. setPdfPath can change the target
    // file between prints.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(m_pdfPath);
    return true;
}

std::optional<QFont> DesktopPrinting::chooseFixedPitchFont(QWidget*, const QFont& initial)
{
    return initial;
}

bool DesktopPrinting::previewPrint(QWidget*, QPrinter&, const std::function<void(QPrinter*)>&)
{
    return true;
}
