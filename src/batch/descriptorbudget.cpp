/*
 * Raises the process's soft open-file limit to the hard one, counts the descriptors already open,
 * and shares out what remains among workers. A limit of -1 means unknown or infinite, and the
 * sharing step then grants the full wanted number.
 */
#include "batch/descriptorbudget.h"

#include <QDir>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

long DescriptorBudget::raiseSoftLimit()
{
#ifdef Q_OS_UNIX
    rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return -1;
    if (limit.rlim_cur != limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        if (::setrlimit(RLIMIT_NOFILE, &raised) == 0)
            limit = raised;
    }
    if (limit.rlim_cur == RLIM_INFINITY)
        return -1;
    // The cap of 2^30 keeps a huge limit within what the int arithmetic later can hold.
    return long(std::min<rlim_t>(limit.rlim_cur, rlim_t(1) << 30));
#else
    return -1;
#endif
}

int DescriptorBudget::inUse()
{
    // Linux lists them here; elsewhere the reserve has to cover them.
    const QDir fds(QStringLiteral("/proc/self/fd"));
    return fds.exists() ? int(fds.entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size()) : 0;
}

int DescriptorBudget::workersWithin(long softLimit, int inUse, int perWorker, int wanted)
{
    if (softLimit < 0)
        return wanted;
    const long free = softLimit - inUse - kReserve;
    // 256 allowed, 20 open, 8 per worker: 256 - 20 - 32 = 204, 204 / 8 = 25 workers at most.
    return int(std::clamp<long>(free / std::max(1, perWorker), 1, wanted));
}
