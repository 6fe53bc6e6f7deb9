/*
 * Keeps the process's prompter in an atomic pointer and passes the common asks to it; with none
 * installed, warn does nothing and openInBrowser returns false.
 */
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

bool Prompter::openInBrowser(const QString &url)
{
    Prompter *p = instance();
    return p && p->openUrl(url);
}
