#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <atomic>

class CCore;

// The process-wide record of the user's settings. Written on the main thread only. Workers read
// kindEnabled and doubleQuote at any moment, so every number and flag is an atomic word;
// the two texts are read on the main thread only.
class RunSettings
{
public:
    static constexpr int kKindCount = 13;

    RunSettings();

    // Entry k (1..13) enables query kind k; entry 0 is unused.
    std::array<std::atomic<int>, kKindCount + 1> kindEnabled;
    std::atomic<int> doubleQuote {0};
    std::atomic<int> withWww {0};
    std::atomic<int> threadLimit {0};
    std::atomic<int> threadCount {0};
    std::atomic<int> intervalSeconds {0};
    std::atomic<int> lengthMin {0};
    std::atomic<int> lengthMax {0};
    std::atomic<int> filterItem {0};
    std::atomic<int> filterMin {0};
    std::atomic<int> filterMax {0};
    QByteArray ignoreText; // GBK, lower case
    QString urlFilePath;

    bool kind(int k) const { return k >= 1 && k <= kKindCount && kindEnabled[k].load() != 0; }
    void setKind(int k, bool on)
    {
        if (k >= 1 && k <= kKindCount)
            kindEnabled[k].store(on ? 1 : 0);
    }

    // The 14 items "不过滤" and the titles of kinds 1 to 13, separated by ",".
    static const QString &queryItemList();
    // Item i (0..13) of the query item list; empty past the end.
    static QString queryItem(int i);
    // The store key of kind k (1..13): the fixed keys, and for the news kinds 8 to 12 their
    // item with every "." replaced by "_".
    static QString kindKey(int k);

    // First-start values of the keys that were never saved.
    static int defaultInt(const QString &key);
    static QString defaultStr(const QString &key);

    // The record as the store holds it, for the headless batch command: every field the
    // control panel would load, with the first-start values for keys never saved. Thread limit
    // and count both take "threadcount"; the filter takes "filtitem", "filt1" and "filt2".
    void loadFromStore(const CCore &core);
};
