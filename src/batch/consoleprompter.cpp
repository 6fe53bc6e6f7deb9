/*
 * Gives each prompt an immediate reply, so a batch run doesn't wait for a user who isn't there.
 */
#include "batch/consoleprompter.h"

#include <cstdio>

bool ConsolePrompter::messageBox(QObject *, const QString &, const QString &text, Icon, bool)
{
    // The title, the icon and askCancel play no part in the reply.
    std::fprintf(stderr, "%s\n", qUtf8Printable(text));
    return false;
}

QString ConsolePrompter::saveFileName(
    QObject *, const QString &, const QString &, const QString &, bool, QString *)
{
    return {};
}

QString ConsolePrompter::openFileName(QObject *, const QString &, const QString &)
{
    return {};
}

bool ConsolePrompter::openUrl(const QString &)
{
    return false;
}
