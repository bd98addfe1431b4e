/*
 * Installs itself as the current Toolkit for its lifetime and restores the previous one on
 * destruction, so nested instances must die in reverse order of creation. Questions, notes, folder
 * choices and file choices are answered from queues that tests fill beforehand. Every call is
 * counted or recorded for later checks. Print dialogs, font dialogs and previews are settled by
 * scripted settings rather than windows.
 */
#include "support/scriptedtoolkit.h"

#include "reports/reportprinter.h"

#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>

ScriptedToolkit::ScriptedToolkit() : m_previous(&Toolkit::current())
{
    Toolkit::setCurrent(this);
}

ScriptedToolkit::~ScriptedToolkit()
{
    Toolkit::setCurrent(m_previous);
}

Toolkit::Answer ScriptedToolkit::ask(const Prompt& prompt)
{
    m_prompts.append(prompt);
    // The hook runs after the prompt is recorded and before an answer is taken, so it may queue
    // that answer itself.
    if (m_onPrompt)
        m_onPrompt(prompt);
    if (!m_answers.isEmpty())
        return m_answers.takeFirst();
    // With nothing queued, YesNo gets No, OkCancel gets Cancel, and Ok falls through to Ok.
    switch (prompt.buttons) {
    case Buttons::YesNo:
        return Answer::No;
    case Buttons::OkCancel:
        return Answer::Cancel;
    case Buttons::Ok:
        break;
    }
    return Answer::Ok;
}

void ScriptedToolkit::showNote(const QString& text)
{
    m_currentNote = text;
    // An empty text clears the current note but is not added to notes().
    if (!text.isEmpty())
        m_notes.append(text);
}

QString ScriptedToolkit::chooseFolder(QWidget*, const QString&, const QString& startFolder)
{
    m_folderStarts.append(startFolder);
    // An empty queue returns an empty string, which means a cancelled dialog.
    return m_folders.isEmpty() ? QString() : m_folders.takeFirst();
}

QStringList ScriptedToolkit::chooseFiles(QWidget*, const QString&, const QString&)
{
    return m_fileChoices.isEmpty() ? QStringList() : m_fileChoices.takeFirst();
}

QStringList ScriptedToolkit::promptTexts() const
{
    QStringList texts;
    for (const Prompt& p : m_prompts)
        texts.append(p.text.isEmpty() ? p.title : p.text);
    return texts;
}

void ScriptedToolkit::clear()
{
    m_prompts.clear();
    m_answers.clear();
    m_notes.clear();
    m_currentNote.clear();
    m_openedUrls.clear();
    m_folders.clear();
    m_folderStarts.clear();
    m_beeps = 0;
}

bool ScriptedToolkit::choosePrinter(QWidget*, QPrinter& printer)
{
    ++m_printerDialogs;
    // The program's file name is kept only when the printer already had PDF output set.
    m_offeredPdf = printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString();
    // An empty path (the default) cancels the dialog; otherwise the printer is switched to PDF
    // output at that path.
    if (m_pdfPath.isEmpty())
        return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(m_pdfPath);
    return true;
}

std::optional<QFont> ScriptedToolkit::chooseFixedPitchFont(QWidget*, const QFont&)
{
    ++m_fontDialogs;
    // Until chooseFont is called, the dialog returns defaultReportFont(). After
    // chooseFont(std::nullopt), it returns no font, meaning the dialog was cancelled.
    if (!m_fontScripted)
        return defaultReportFont();
    return m_font;
}

bool ScriptedToolkit::previewPrint(QWidget*, QPrinter& printer, const std::function<void(QPrinter*)>& paint)
{
    ++m_previews;
    // The preview paints the pages as they would print, here into a file of
    // its own, so the real output is written only once.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("preview.pdf"));
    {
        // The preview printer ends with this block, before its file is read back below.
        QPrinter preview(QPrinter::HighResolution);
        preview.setOutputFormat(QPrinter::PdfFormat);
        preview.setOutputFileName(path);
        preview.setPageLayout(printer.pageLayout());
        paint(&preview);
    }
    QFile file(path);
    // An unreadable file leaves an empty preview. The temporary folder is deleted on return.
    m_lastPreview = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    // The scripted choice, true by default: Print was pressed rather than the preview closed.
    return m_previewPrints;
}
