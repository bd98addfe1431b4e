#include "support/scriptedtoolkit.h"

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
    if (!m_answers.isEmpty())
        return m_answers.takeFirst();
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
    if (!text.isEmpty())
        m_notes.append(text);
}

QString ScriptedToolkit::chooseFolder(QWidget*, const QString&, const QString& startFolder)
{
    m_folderStarts.append(startFolder);
    return m_folders.isEmpty() ? QString() : m_folders.takeFirst();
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
