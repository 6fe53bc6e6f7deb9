#pragma once

#include "engine/servicecatalog.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The sites the batch benchmarks give refscope-batch, and the check of the result file it
// writes for them against the emulator's counts, so that a broken run cannot pass as a fast one.
class BenchSites
{
public:
    // Kind 9 makes no request.
    static constexpr int kRequestsPerSite = ServiceCatalog::kKindCount - 1;

    // "--kinds 1,...,13"
    static const QStringList &allKindsArgs();
    // n distinct site names, the same for the same n.
    static QList<QByteArray> names(int n);
    // Each line followed by a line feed; false when the file cannot be written.
    static bool writeLines(const QString &path, const QList<QByteArray> &lines);
    // Empty when the file holds one row per site, in order, with every kind's count as the
    // emulator computes it; else what is wrong.
    static QString checkResults(const QString &path, const QList<QByteArray> &sites);
};
