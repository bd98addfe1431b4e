#pragma once

#include "ui/toolkit.h"

#include <QList>
#include <QStringList>
#include <functional>

// A stand-in for the person at the screen. While it lives it is the current
// toolkit: it records every message box, beep and note, and answers questions
// from a queue (a question with no scripted answer gets No, or Cancel).
class ScriptedToolkit : public Toolkit
{
public:
    ScriptedToolkit();
    ~ScriptedToolkit() override;

    Answer ask(const Prompt& prompt) override;
    void beep() override { ++m_beeps; }
    void showNote(const QString& text) override;
    void setBusy(bool busy) override { m_busyDepth += busy ? 1 : -1; }
    void openUrl(const QUrl& url) override { m_openedUrls.append(url); }
    bool choosePrinter(QWidget* owner, QPrinter& printer) override;
    std::optional<QFont> chooseFixedPitchFont(QWidget* owner, const QFont& initial) override;
    bool previewPrint(QWidget* owner, QPrinter& printer,
                      const std::function<void(QPrinter*)>& paint) override;

    // Answers for the next questions, in order.
    void answerNext(Answer answer) { m_answers.append(answer); }
    // Runs before every question is answered, as a person who fixes
    // something (the printer) before pressing OK.
    void onPrompt(std::function<void(const Prompt&)> action) { m_onPrompt = std::move(action); }

    // The print dialog chooses "Print to File (PDF)" with this file; empty
    // (the start) cancels the dialog.
    void printToPdf(const QString& path) { m_pdfPath = path; }
    // The font the font dialog returns (a fixed-pitch font to begin with);
    // none cancels it.
    void chooseFont(std::optional<QFont> font)
    {
        m_font = std::move(font);
        m_fontScripted = true;
    }
    // Whether the preview's Print is pressed (the start) or the preview closed.
    void printFromPreview(bool print) { m_previewPrints = print; }
    int printerDialogs() const { return m_printerDialogs; }
    // The PDF file the last print dialog offered before the choice (empty
    // when it offered a printer).
    QString offeredPdf() const { return m_offeredPdf; }
    int fontDialogs() const { return m_fontDialogs; }
    int previews() const { return m_previews; }
    // The pages the last preview showed, as a PDF file's bytes.
    QByteArray lastPreview() const { return m_lastPreview; }
    // The folder dialog answers with the next scripted folder (cancelled when none is left).
    QString chooseFolder(QWidget* owner, const QString& title, const QString& startFolder) override;

    // The folder the next folder dialog chooses; an empty text cancels it.
    void chooseFolderNext(const QString& folder) { m_folders.append(folder); }
    // The files the next file dialog chooses; none cancels it.
    QStringList chooseFiles(QWidget* owner, const QString& title, const QString& startFolder) override;
    void chooseFilesNext(const QStringList& files) { m_fileChoices.append(files); }
    // The folders each folder dialog started in.
    const QStringList& folderDialogStarts() const { return m_folderStarts; }

    const QList<Prompt>& prompts() const { return m_prompts; }
    // The texts of the boxes shown (titles for boxes with an empty text).
    QStringList promptTexts() const;
    Prompt lastPrompt() const { return m_prompts.isEmpty() ? Prompt{} : m_prompts.last(); }
    int beeps() const { return m_beeps; }
    // Every note shown (hiding is not recorded); the current note's text.
    const QStringList& notes() const { return m_notes; }
    QString currentNote() const { return m_currentNote; }
    int busyDepth() const { return m_busyDepth; }
    const QList<QUrl>& openedUrls() const { return m_openedUrls; }

    void clear();

private:
    Toolkit* m_previous = nullptr;
    QList<Prompt> m_prompts;
    QList<Answer> m_answers;
    QStringList m_notes;
    QString m_currentNote;
    QList<QUrl> m_openedUrls;
    QStringList m_folders;
    QStringList m_folderStarts;
    QList<QStringList> m_fileChoices;
    int m_beeps = 0;
    int m_busyDepth = 0;
    std::function<void(const Prompt&)> m_onPrompt;
    QString m_pdfPath;
    QString m_offeredPdf;
    std::optional<QFont> m_font;
    bool m_fontScripted = false;
    bool m_previewPrints = true;
    int m_printerDialogs = 0;
    int m_fontDialogs = 0;
    int m_previews = 0;
    QByteArray m_lastPreview;
};
