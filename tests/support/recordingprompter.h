#pragma once

#include "core/prompter.h"

#include <QList>
#include <QQueue>
#include <QString>
#include <QStringList>

#include <functional>

// A Prompter for tests: answers in place of a person from queues the test fills, records
// everything that would have been shown, and never blocks. It installs itself for its life and
// puts the previous prompter back afterwards.
class RecordingPrompter final : public Prompter
{
public:
    struct Box
    {
        QObject *owner = nullptr;
        QString title;
        QString text;
        Icon icon = Icon::None;
        bool askCancel = false; // buttons: OK, or OK and Cancel
    };
    struct FileChoice
    {
        enum class Kind { Open, Save };
        Kind kind = Kind::Open;
        QObject *owner = nullptr;
        QString proposedName;
        QString startPath; // of an open choice
        QString filter;
        QString defaultSuffix;
        bool confirmOverwrite = false;
    };

    RecordingPrompter();
    ~RecordingPrompter() override;
    RecordingPrompter(const RecordingPrompter &) = delete;
    RecordingPrompter &operator=(const RecordingPrompter &) = delete;

    // Answers, used in order. With none queued a box answers OK when it has only OK and Cancel
    // otherwise, a file choice is cancelled, and an address opens.
    void queueAnswer(bool ok) { m_answers.enqueue(ok); }
    void queueOpenFileName(const QString &path) { m_openNames.enqueue(path); }
    // filter: the entry of the dialog's filter the "user" picks; empty picks none.
    void queueSaveFileName(const QString &path, const QString &filter = {})
    {
        m_saveNames.enqueue(path);
        m_saveFilters.enqueue(filter);
    }
    void queueOpenUrlResult(bool opened) { m_urlResults.enqueue(opened); }

    // Runs while a box is "shown", so a test can look at the program's state at that moment.
    std::function<void(const Box &)> onMessageBox;

    QList<Box> boxes;
    QList<FileChoice> fileChoices;
    QStringList openedUrls;

    void clear();

    bool messageBox(QObject *owner, const QString &title, const QString &text, Icon icon,
        bool askCancel) override;
    QString saveFileName(QObject *owner, const QString &proposedName, const QString &filter,
        const QString &defaultSuffix, bool confirmOverwrite, QString *selectedFilter) override;
    QString openFileName(QObject *owner, const QString &startPath, const QString &filter) override;
    bool openUrl(const QString &url) override;

private:
    Prompter *m_previous = nullptr;
    QQueue<bool> m_answers;
    QQueue<QString> m_openNames;
    QQueue<QString> m_saveNames;
    QQueue<QString> m_saveFilters;
    QQueue<bool> m_urlResults;
};
