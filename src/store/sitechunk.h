#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QCryptographicHash>

#include <functional>

class ResultModel;
struct ImportedList;

// A session keeps its site list in blocks of rows, each one database row: the sites, each after
// its length, in one blob, and one verdict byte per site in another. A million sites are then a
// few hundred rows, written and read in a blink.
class SiteChunk
{
public:
    static constexpr int kRows = 4096;
    // Added to a verdict byte when the row was deleted from the list (a clean-up).
    static constexpr quint8 kRemovedFlag = 0x80;

    // The rows [first, first + count) of the model's current load, by load index.
    static void encode(
        const ResultModel &model, int first, int count, QByteArray *sites, QByteArray *verdicts);
    // The same rows of a list not yet in a table: the same bytes.
    static void encode(
        const ImportedList &list, int first, int count, QByteArray *sites, QByteArray *verdicts);
    // Calls row(site, verdict byte) for each row; false when the blobs do not agree.
    static bool decode(const QByteArray &sites, const QByteArray &verdicts,
        const std::function<void(QByteArrayView site, quint8 verdict)> &row);
    // Feeds one row into a list's digest; the removed flag does not count.
    static void addToDigest(QCryptographicHash &hash, QByteArrayView site, quint8 verdict);
};
