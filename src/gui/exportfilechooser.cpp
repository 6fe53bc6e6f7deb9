/*
 * Asks for an export file and turns the chosen filter entry into an encoding and a header-row
 * flag. csv() and text() supply the entries; choose() joins them into one filter string, asks the
 * Prompter and looks up the answer by its text.
 */
#include "gui/exportfilechooser.h"

#include <QStringList>

namespace {

// One filter of the dialog and the format it stands for.
struct Entry
{
    QString filter;
    TextEncoding encoding;
    bool headerRow;
};

Prompter::ExportFileChoice choose(QObject *owner, const QString &proposedName,
    const QList<Entry> &entries, const QString &allFiles, const QString &defaultSuffix)
{
    // Without a prompter nobody can be asked, and the caller gets a default choice.
    Prompter *p = Prompter::instance();
    if (!p)
        return {};
    QStringList filters;
    for (const Entry &e : entries)
        filters << e.filter;
    filters << allFiles;
    QString selected;
    Prompter::ExportFileChoice choice;
    choice.path = p->saveFileName(
        owner, proposedName, filters.join(QStringLiteral(";;")), defaultSuffix, true, &selected);
    // The entry picked decides, whatever the language it is worded in.
    for (const Entry &e : entries) {
        // The whole filter text is the key, so the entries of one list need different wording. The
        // all-files entry matches none and leaves the default encoding and header flag of the
        // choice.
        if (e.filter == selected) {
            choice.encoding = e.encoding;
            choice.headerRow = e.headerRow;
        }
    }
    return choice;
}

} // namespace

Prompter::ExportFileChoice ExportFileChooser::csv(QObject *owner, const QString &proposedName)
{
    return choose(owner, proposedName,
        {{tr("CSV 文件 (*.csv)"), TextEncoding::Gbk, false},
            {tr("CSV 文件 UTF-8 (*.csv)"), TextEncoding::Utf8, false},
            {tr("CSV 文件，含标题行 (*.csv)"), TextEncoding::Gbk, true},
            {tr("CSV 文件 UTF-8，含标题行 (*.csv)"), TextEncoding::Utf8, true},
            {tr("文本文件 (*.txt)"), TextEncoding::Gbk, false}},
        tr("所有文件 (*)"), QStringLiteral("csv"));
}

Prompter::ExportFileChoice ExportFileChooser::text(QObject *owner, const QString &proposedName)
{
    return choose(owner, proposedName,
        {{tr("文本文件 (*.txt)"), TextEncoding::Gbk, false},
            {tr("文本文件 UTF-8 (*.txt)"), TextEncoding::Utf8, false}},
        tr("所有文件 (*)"), QStringLiteral("txt"));
}
