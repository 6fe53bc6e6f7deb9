#pragma once

#include "core/prompter.h"

#include <QString>

// The desktop program's prompter: real message boxes, file dialogs and the browser. A file
// dialog given no folder starts in the folder of the last file chosen in any of them.
class WidgetPrompter final : public Prompter
{
public:
    bool messageBox(QObject *owner, const QString &title, const QString &text, Icon icon,
        bool askCancel) override;
    QString saveFileName(QObject *owner, const QString &proposedName, const QString &filter,
        const QString &defaultSuffix, bool confirmOverwrite, QString *selectedFilter) override;
    QString openFileName(QObject *owner, const QString &startPath, const QString &filter) override;
    bool openUrl(const QString &url) override;

    QString lastFolder() const { return m_lastFolder; }
    // Where a dialog starts: path as it is when it names a folder, else in the last folder.
    QString startPath(const QString &path) const;
    // A file was chosen: the next dialog starts in its folder.
    void noteChosen(const QString &path);

private:
    QString m_lastFolder;
};
