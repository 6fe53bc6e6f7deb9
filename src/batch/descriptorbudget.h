#pragma once

// The process's open-file limit as the batch uses it: raised to the hard limit at start, then
// shared out so that no worker is started without the descriptors it needs.
class DescriptorBudget
{
public:
    // What a worker may hold at once: its session's wake-up pair, a name look-up's pair, a
    // redirect's connection, and a kept connection to each service host it asks.
    static int perWorker(int hosts) { return 5 + hosts; }
    // Kept aside for the rest of the process: the session database and its journal, the result
    // file, the settings, Qt's own.
    static constexpr int kReserve = 32;

    // Raises the soft limit to the hard one. Returns the soft limit in force afterwards (-1 when
    // it cannot be read: no limit is then applied).
    static long raiseSoftLimit();
    // Descriptors open now; 0 when they cannot be counted.
    static int inUse();
    // How many of wanted workers fit in softLimit with inUse open already; at least 1.
    static int workersWithin(long softLimit, int inUse, int perWorker, int wanted);
};
