#include "core/prompter.h"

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
