#pragma once

#include "engine/queryselection.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <atomic>

struct ImportRules;
class SettingsStore;

// The process-wide record of the user's settings. Written on the main thread only. Every
// number and flag is an atomic word; the two texts are read on the main thread only. The
// workers see the query selection part of it.
class RunSettings : public QuerySelection
{
public:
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

    // The store key of kind k (1..13): the fixed keys, and for the news kinds 8 to 12 their
    // item with every "." replaced by "_".
    static QString kindKey(int k);

    // First-start values of the keys that were never saved.
    static int defaultInt(const QString &key);
    static QString defaultStr(const QString &key);

    // The record as the store holds it, for the headless batch command: every field the
    // control panel would load, with the first-start values for keys never saved. Thread limit
    // and count both take "threadcount"; the filter takes "filtitem", "filt1" and "filt2".
    void loadFromStore(const SettingsStore &core);

    // The rules a site file is read with, from these settings.
    ImportRules importRules() const;
};
