#pragma once

#include "ui/toolkit.h"

#include <QList>
#include <QStringList>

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
    // The folder dialog answers with the next scripted folder (cancelled when none is left).
    QString chooseFolder(QWidget* owner, const QString& title, const QString& startFolder) override;

    // Answers for the next questions, in order.
    void answerNext(Answer answer) { m_answers.append(answer); }
    // The folder the next folder dialog chooses; an empty text cancels it.
    void chooseFolderNext(const QString& folder) { m_folders.append(folder); }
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
    int m_beeps = 0;
    int m_busyDepth = 0;
};
