/*
 * Makes the sites for a batch run, writes them to a file and judges the result file.
 * checkResults() compares rows with sites by position, so it needs the list in the order it was
 * written; the expected numbers are computed again from each name.
 */
#include "benchsites.h"

#include "emulator/serviceemulator.h"

#include <QFile>

const QStringList &BenchSites::allKindsArgs()
{
    static const QStringList args {
        QStringLiteral("--kinds"), QStringLiteral("1,2,3,4,5,6,7,8,9,10,11,12,13")};
    return args;
}

QList<QByteArray> BenchSites::names(int n)
{
    QList<QByteArray> sites;
    sites.reserve(n);
    // The index alone keeps the names distinct: i = 2 gives e2e2-1.example.com, as 14 % 13 is 1.
    for (int i = 0; i < n; ++i)
        sites << "e2e" + QByteArray::number(i) + "-" + QByteArray::number(i * 7 % 13)
                + ".example.com";
    return sites;
}

bool BenchSites::writeLines(const QString &path, const QList<QByteArray> &lines)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    for (const QByteArray &line : lines)
        f.write(line + '\n');
    return f.flush();
}

QString BenchSites::checkResults(const QString &path, const QList<QByteArray> &sites)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("no result file");
    const QList<QByteArray> lines = f.readAll().split('\n');
    QList<QByteArray> rows;
    for (const QByteArray &line : lines) {
        // trimmed() also drops a carriage return; the empty piece split() yields after the last
        // line feed is no row.
        if (!line.trimmed().isEmpty())
            rows << line.trimmed();
    }
    if (rows.size() != sites.size())
        return QStringLiteral("%1 result lines for %2 sites").arg(rows.size()).arg(sites.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // Every cell loses its first and last byte, whatever they are: a quoted 12 becomes 12.
        QList<QByteArray> cells = rows[i].split(',');
        for (QByteArray &c : cells)
            c = c.mid(1, c.size() - 2);
        // The cell count is tested first, which keeps cells[k] below in range.
        if (cells.size() != 1 + ServiceCatalog::kKindCount || cells[0] != sites[i])
            return QStringLiteral("line %1 is not the row of %2: %3")
                .arg(i + 1)
                .arg(QString::fromLatin1(sites[i]), QString::fromLatin1(rows[i]));
        for (int k = 1; k <= ServiceCatalog::kKindCount; ++k) {
            const int expected = k == 9 ? 0
                : k == 6                ? ServiceEmulator::expectedRank(sites[i])
                                        : ServiceEmulator::expectedCount(k, sites[i]);
            if (cells[k] != QByteArray::number(expected))
                return QStringLiteral("%1 kind %2: \"%3\", expected %4")
                    .arg(QString::fromLatin1(sites[i]))
                    .arg(k)
                    .arg(QString::fromLatin1(cells[k]))
                    .arg(expected);
        }
    }
    return {};
}
