#include "core/prompter.h"

#include <QCoreApplication>

#include <atomic>

namespace {
std::atomic<Prompter *> g_prompter {nullptr};
}

Prompter *Prompter::instance()
{
    return g_prompter.load();
}

void Prompter::setInstance(Prompter *prompter)
{
    g_prompter.store(prompter);
}

void Prompter::warn(QObject *owner, const QString &text)
{
    if (Prompter *p = instance())
        p->messageBox(owner, QCoreApplication::applicationName(), text, Icon::Warning, false);
}

namespace {

Prompter::ExportFileChoice chooseExportFile(QObject *owner, const QString &proposedName,
    const QString &filter, const QString &defaultSuffix)
{
    Prompter *p = Prompter::instance();
    if (!p)
        return {};
    QString selected;
    Prompter::ExportFileChoice choice;
    choice.path = p->saveFileName(owner, proposedName, filter, defaultSuffix, true, &selected);
    if (selected.contains(QLatin1String("UTF-8")))
        choice.encoding = TextEncoding::Utf8;
    choice.headerRow = selected.contains(QStringLiteral("含标题行"));
    return choice;
}

} // namespace

Prompter::ExportFileChoice Prompter::chooseCsvSaveFile(QObject *owner, const QString &proposedName)
{
    return chooseExportFile(owner, proposedName,
        QStringLiteral("CSV 文件 (*.csv);;CSV 文件 UTF-8 (*.csv);;CSV 文件，含标题行 (*.csv);;"
                       "CSV 文件 UTF-8，含标题行 (*.csv);;文本文件 (*.txt);;所有文件 (*)"),
        QStringLiteral("csv"));
}

Prompter::ExportFileChoice Prompter::chooseTextSaveFile(QObject *owner, const QString &proposedName)
{
    return chooseExportFile(owner, proposedName,
        QStringLiteral("文本文件 (*.txt);;文本文件 UTF-8 (*.txt);;所有文件 (*)"),
        QStringLiteral("txt"));
}

bool Prompter::openInBrowser(const QString &url)
{
    Prompter *p = instance();
    return p && p->openUrl(url);
}
