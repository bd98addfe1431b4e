#pragma once

#include "ui/desktoptoolkit.h"

// The real desktop with a person who, in the print dialog, chooses "Print to
// File (PDF)" with a given file, takes the fixed-pitch font the font dialog
// offers and prints from the preview. Every message box stays the real one,
// answered with RealPrompts. While it lives it is the current toolkit.
class DesktopPrinting : public DesktopToolkit
{
public:
    explicit DesktopPrinting(QString pdfPath);
    ~DesktopPrinting() override;

    bool choosePrinter(QWidget* owner, QPrinter& printer) override;
    std::optional<QFont> chooseFixedPitchFont(QWidget* owner, const QFont& initial) override;
    bool previewPrint(QWidget* owner, QPrinter& printer,
                      const std::function<void(QPrinter*)>& paint) override;

    void setPdfPath(const QString& path) { m_pdfPath = path; }

private:
    Toolkit* m_previous = nullptr;
    QString m_pdfPath;
};
