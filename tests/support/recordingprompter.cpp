#include "support/recordingprompter.h"

RecordingPrompter::RecordingPrompter()
    : m_previous(Prompter::instance())
{
    Prompter::setInstance(this);
}

RecordingPrompter::~RecordingPrompter()
{
    Prompter::setInstance(m_previous);
}

void RecordingPrompter::clear()
{
    boxes.clear();
    fileChoices.clear();
    openedUrls.clear();
    m_answers.clear();
    m_openNames.clear();
    m_saveNames.clear();
    m_saveFilters.clear();
    m_urlResults.clear();
}

bool RecordingPrompter::messageBox(
    QObject *owner, const QString &title, const QString &text, Icon icon, bool askCancel)
{
    boxes.append(Box {owner, title, text, icon, askCancel});
    if (onMessageBox)
        onMessageBox(boxes.constLast());
    if (!m_answers.isEmpty())
        return m_answers.dequeue() || !askCancel;
    return !askCancel;
}

QString RecordingPrompter::saveFileName(QObject *owner, const QString &proposedName,
    const QString &filter, const QString &defaultSuffix, bool confirmOverwrite,
    QString *selectedFilter)
{
    fileChoices.append(FileChoice {
        FileChoice::Kind::Save, owner, proposedName, {}, filter, defaultSuffix, confirmOverwrite});
    if (m_saveNames.isEmpty())
        return {};
    const QString chosen = m_saveFilters.dequeue();
    if (selectedFilter)
        *selectedFilter = chosen;
    return m_saveNames.dequeue();
}

QString RecordingPrompter::openFileName(
    QObject *owner, const QString &startPath, const QString &filter)
{
    fileChoices.append(
        FileChoice {FileChoice::Kind::Open, owner, {}, startPath, filter, {}, false});
    return m_openNames.isEmpty() ? QString() : m_openNames.dequeue();
}

bool RecordingPrompter::openUrl(const QString &url)
{
    openedUrls.append(url);
    return m_urlResults.isEmpty() ? true : m_urlResults.dequeue();
}
