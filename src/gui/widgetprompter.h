#pragma once

#include "core/prompter.h"

// The desktop program's prompter: real message boxes, file dialogs and the browser.
class WidgetPrompter final : public Prompter
{
public:
    bool messageBox(QObject *owner, const QString &title, const QString &text, Icon icon,
        bool askCancel) override;
    QString saveFileName(QObject *owner, const QString &proposedName, const QString &filter,
        const QString &defaultSuffix, bool confirmOverwrite, QString *selectedFilter) override;
    QString openFileName(QObject *owner, const QString &startPath, const QString &filter) override;
    bool openUrl(const QString &url) override;
};
