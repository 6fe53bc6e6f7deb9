#pragma once

#include "core/prompter.h"

// The batch command's prompter: boxes are written to standard error, questions are answered
// with Cancel, file choices come back empty and no address is opened.
class ConsolePrompter final : public Prompter
{
public:
    bool messageBox(QObject *owner, const QString &title, const QString &text, Icon icon,
        bool askCancel) override;
    QString saveFileName(QObject *owner, const QString &proposedName, const QString &filter,
        const QString &defaultSuffix, bool confirmOverwrite, QString *selectedFilter) override;
    QString openFileName(QObject *owner, const QString &startPath, const QString &filter) override;
    bool openUrl(const QString &url) override;
};
