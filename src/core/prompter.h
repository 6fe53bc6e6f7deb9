#pragma once

#include "core/textencoding.h"

#include <QString>

class QObject;

// Everything that asks or tells the user goes through here: the warning box, the plain boxes,
// the file choices and the browser. The desktop program installs one that shows real dialogs;
// tests install one that answers in place of a person and records what would have been shown;
// the batch command installs one that writes to the terminal.
class Prompter
{
public:
    enum class Icon { None, Information, Warning, Question, Critical };

    virtual ~Prompter() = default;

    // A modal box with OK (and Cancel when askCancel); true when OK was chosen.
    virtual bool messageBox(
        QObject *owner, const QString &title, const QString &text, Icon icon, bool askCancel)
        = 0;
    // A save-file choice. filter uses Qt's form ("Text (*.txt);;All (*)"). Empty when
    // cancelled. confirmOverwrite asks before an existing file is replaced. selectedFilter, when
    // given, receives the entry of filter the user picked. A proposedName with a folder opens
    // the choice in that folder; a bare name in the working folder.
    virtual QString saveFileName(QObject *owner, const QString &proposedName, const QString &filter,
        const QString &defaultSuffix, bool confirmOverwrite, QString *selectedFilter)
        = 0;
    // An open-file choice, starting at startPath (a folder, or a file to preselect; empty: the
    // working folder); empty when cancelled.
    virtual QString openFileName(QObject *owner, const QString &startPath, const QString &filter)
        = 0;
    // Hands an address to the user's browser; false when it could not be opened.
    virtual bool openUrl(const QString &url) = 0;

    // The process's prompter. Without one installed, nothing is shown, every question is
    // answered with Cancel and no address is opened.
    static Prompter *instance();
    static void setInstance(Prompter *prompter);

    // The file an export writes, its encoding and whether a CSV file starts with the column
    // titles. The path is empty when cancelled.
    struct ExportFileChoice
    {
        QString path;
        TextEncoding encoding = TextEncoding::Gbk;
        bool headerRow = false;
    };

    // The common asks, through the process's prompter. warn shows a warning box titled with the
    // program's name, OK only. openInBrowser is false when the address could not be handed over.
    static void warn(QObject *owner, const QString &text);
    static bool openInBrowser(const QString &url);
};
