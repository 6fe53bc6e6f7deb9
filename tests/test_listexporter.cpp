/*
 * Checks the files ListExporter writes from a ResultModel: full results, selected rows and plain
 * site lists, in GBK or UTF-8. Tests load and often sort, delete or fill rows, export to a
 * temporary directory, and compare the bytes read back with text built independently. A second
 * group covers what happens to the target when an export is cancelled or fails, or when the target
 * is a device or a pipe. The last test covers turning a site into a web address.
 */
#include "core/gbk.h"
#include "support/devicenode.h"
#include "support/tablerows.h"
#include "table/listexporter.h"
#include "table/listprogress.h"
#include "table/resultlineformatter.h"
#include "table/resultmodel.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Line = TableRow;

// A file that cannot be opened gives a marker text instead of an empty array, so a missing file is
// never mistaken for an empty one.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A line is the site followed by 13 cells, in columns 2 to 14. This is the tail of a row in which
// none of them has a value.
const QByteArray kEmptyCells = QByteArray(",\"\"").repeated(13);

// Each test gets its own empty directory, removed with the fixture, so tests that list its files
// see only what they made themselves.
class Export : public ::testing::Test
{
protected:
    QString path(const char *name) const { return dir.filePath(QString::fromUtf8(name)); }

    QTemporaryDir dir;
    ResultModel model;
};

TEST_F(Export, ResultAndSelectedLinesByteForByte)
{
    loadRows(model,
        {{"shop.example"}, {gbk(QStringLiteral("中文.example"))},
            {"q\"uote.example", CellState::Ignored}});
    // Row 1 has values in columns 2, 3 and 14. Its line therefore reads 1230, -1, ten empty cells
    // and the failure text, 13 in all.
    model.setRunning(1);
    ASSERT_TRUE(model.storeCount(model.rowId(1), 2, 1230));
    ASSERT_TRUE(model.storeCount(model.rowId(1), 3, -1));
    ASSERT_TRUE(model.storeFailure(model.rowId(1), 14));

    const QByteArray line1 = "\"shop.example\"" + kEmptyCells + "\r\n";
    const QByteArray line2 = "\"" + gbk(QStringLiteral("中文.example")) + "\",\"1230\",\"-1\""
        + QByteArray(",\"\"").repeated(10) + ",\"" + gbk(QStringLiteral("失败")) + "\"\r\n";
    // A verdict takes the first cell after the site, leaving 12 empty ones, and the quote inside
    // the site is doubled.
    const QByteArray line3 = "\"q\"\"uote.example\",\"" + gbk(QStringLiteral("用户忽略！")) + "\""
        + QByteArray(",\"\"").repeated(12) + "\r\n";

    const auto results = ListExporter::writeResults(model, path("r.csv"), 0, 0, 0);
    EXPECT_TRUE(results.ok) << results.problem.path.toStdString();
    EXPECT_EQ(results.lines, 3);
    EXPECT_EQ(readAll(path("r.csv")), line1 + line2 + line3);

    // The table has three rows, so 9 names none of them. It is skipped without an error and not
    // counted, which leaves 2 lines.
    const auto selected = ListExporter::writeSelected(model, {0, 2, 9}, path("s.csv"));
    EXPECT_TRUE(selected.ok);
    EXPECT_EQ(selected.lines, 2);
    // The same lines without the quotes around the site, unless it holds a quote.
    const QByteArray selected1 = "shop.example" + kEmptyCells + "\r\n";
    EXPECT_EQ(readAll(path("s.csv")), selected1 + line3);

    // With the header row: the titles, quoted (a quote in one doubled), then the same lines.
    QStringList titles;
    for (int k = 1; k <= 13; ++k)
        titles << QStringLiteral("K%1").arg(k);
    // This title holds both a quote and Chinese characters, so doubling and GBK conversion are
    // checked in the header as well.
    titles[1] = QStringLiteral("反\"链");
    model.setQueryTitles(titles);
    QByteArray header = "\"" + gbk(QStringLiteral("网址")) + "\",\"K1\",\""
        + gbk(QStringLiteral("反\"\"链")) + "\"";
    for (int k = 3; k <= 13; ++k)
        header += ",\"K" + QByteArray::number(k) + "\"";
    EXPECT_EQ(ListExporter::titleLine(model), header);
    const auto titled = ListExporter::writeResults(
        model, path("t.csv"), 0, 0, 0, nullptr, TextEncoding::Gbk, true);
    // The header row is not part of the count: four lines in the file, 3 reported.
    EXPECT_EQ(titled.lines, 3);
    EXPECT_EQ(readAll(path("t.csv")), header + "\r\n" + line1 + line2 + line3);
    ListExporter::writeSelected(model, {0}, path("ts.csv"), TextEncoding::Gbk, true);
    EXPECT_EQ(readAll(path("ts.csv")), header + "\r\n" + selected1);
}

TEST_F(Export, EmptySelectionStillCreatesTheFile)
{
    loadRows(model, {{"a.example"}});
    // Nothing selected is still a successful export, and the file must exist with no bytes in it.
    const auto outcome = ListExporter::writeSelected(model, {}, path("none.csv"));
    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.lines, 0);
    ASSERT_TRUE(QFile::exists(path("none.csv")));
    EXPECT_EQ(readAll(path("none.csv")), QByteArray());
}

TEST_F(Export, UrlSets)
{
    loadRows(model,
        {{"a.example"}, {"b", CellState::Malformed}, {"ab.example", CellState::LengthIgnored},
            {"shop.example", CellState::Ignored}, {"e.example"}});
    // A running row counts as valid. Set 1 keeps it together with the plain and the length-ignored
    // row, set 2 holds just the malformed and the ignored one, and the numbers 7 and -1 behave
    // like 0, the whole list.
    model.setRunning(4);
    const struct
    {
        int set;
        QByteArray text;
        int lines;
    } cases[] = {
        {0, "a.example\r\nb\r\nab.example\r\nshop.example\r\ne.example\r\n", 5},
        {1, "a.example\r\nab.example\r\ne.example\r\n", 3},
        {2, "b\r\nshop.example\r\n", 2},
        {7, "a.example\r\nb\r\nab.example\r\nshop.example\r\ne.example\r\n", 5},
        {-1, "a.example\r\nb\r\nab.example\r\nshop.example\r\ne.example\r\n", 5},
    };
    for (const auto &c : cases) {
        const auto outcome = ListExporter::writeUrls(model, c.set, path("u.txt"));
        EXPECT_TRUE(outcome.ok) << c.set;
        EXPECT_EQ(outcome.lines, c.lines) << c.set;
        EXPECT_EQ(readAll(path("u.txt")), c.text) << c.set;
    }
}

// After a sort (and a delete) the lines come in the order shown, each with its own cells, the
// sets and the filter as before; a kind stored after the sort shows in its row.
TEST_F(Export, SortedRowsWriteInTheOrderShown)
{
    loadRows(model,
        {{"c.example"}, {"a.example"}, {"bad", CellState::Malformed}, {"d.example"},
            {"b.example"}});
    // By load order the counts in column 3 are 10, 20, 30, 40 and 50. They are stored before the
    // sort, so each has to travel with its row.
    for (int r = 0; r < model.rows(); ++r)
        model.storeCount(model.rowId(r), 3, 10 * (r + 1));
    model.sort(ResultModel::ColSite, Qt::DescendingOrder); // d c bad b a
    ASSERT_EQ(model.removeLoadIndexes({4}), 1); // b.example
    // After the sort and the deletion a position no longer tells which row was loaded second, so
    // the row is looked up by its load index.
    ASSERT_TRUE(model.storeCount(model.idOfLoadIndex(1), 14, 7)); // a.example, last kind
    // Builds the expected line of an ordinary row: empty column 2, the count in column 3, ten
    // empty cells, then column 14.
    const auto line
        = [](const QByteArray &site, int count, const QByteArray &last = "") -> QByteArray {
        return "\"" + site + "\",\"\",\"" + QByteArray::number(count) + "\""
            + QByteArray(",\"\"").repeated(10) + ",\"" + last + "\"\r\n";
    };
    const QByteArray malformed = "\"bad\",\"" + gbk(QStringLiteral("格式不正确！")) + "\",\"30\""
        + QByteArray(",\"\"").repeated(11) + "\r\n";
    const struct
    {
        const char *name;
        int filterItem;
        QByteArray text;
        int lines;
    } cases[] = {
        {"all", 0,
            line("d.example", 40) + line("c.example", 10) + malformed + line("a.example", 20, "7"),
            4},
        {"filtered on the second kind", 2,
            line("d.example", 40) + malformed + line("a.example", 20, "7"), 3},
    };
    // Filter item 2 reads column 3, and both bounds belong to the range. With 20 to 40, d.example
    // (40), the malformed row (30) and a.example (20) pass, while c.example (10) drops out.
    for (const auto &c : cases) {
        const auto outcome = ListExporter::writeResults(model, path("r.csv"), c.filterItem, 20, 40);
        EXPECT_TRUE(outcome.ok) << c.name;
        EXPECT_EQ(outcome.lines, c.lines) << c.name;
        EXPECT_EQ(readAll(path("r.csv")), c.text) << c.name;
    }
    const auto urls = ListExporter::writeUrls(model, 1, path("u.txt"));
    EXPECT_EQ(urls.lines, 3);
    EXPECT_EQ(readAll(path("u.txt")), "d.example\r\nc.example\r\na.example\r\n");
}

// A large sorted table is written in pieces side by side: each file is still every row's line
// in the order shown, as the rows read one by one, in GBK and converted to UTF-8 across blocks
// (the Chinese names make it more than one block).
TEST_F(Export, ALargeSortedTableWritesEveryLineInTheOrderShown)
{
    constexpr int kRows = 70000;
    std::vector<Line> lines;
    for (int i = 0; i < kRows; ++i) {
        // 7919 has no factor in common with 70000, so k takes each value from 0 to 69999 once. All
        // sites differ and the sorted order does not depend on how ties are handled.
        const int k = (i * 7919) % kRows;
        lines.push_back({i % 5 == 0 ? gbk(QStringLiteral("中文站点%1.例子").arg(k))
                                    : "s" + QByteArray::number(k) + ".example",
            i % 97 == 0 ? CellState::Malformed : CellState::Empty});
    }
    loadRows(model, lines);
    for (int r = 0; r < kRows; r += 3)
        model.storeCount(model.rowId(r), 2 + r % 13, qint64(r) * 1000003);
    model.sort(ResultModel::ColSite, Qt::DescendingOrder);
    // These are load indexes, so the deleted rows lie scattered through the sorted table. They
    // include the last row loaded and the two on either side of 65536.
    model.removeLoadIndexes({5, 77, 65535, 65536, 69999});

    // Builds the expected file row by row in the order shown. Malformed is the only verdict loaded
    // here, so that one check is enough to tell the invalid rows: set 1 leaves them out and set 2
    // keeps nothing else.
    const auto expected = [&](int urlSet) {
        QByteArray text;
        for (int r = 0; r < model.rows(); ++r) {
            const bool invalid = model.state(r, ResultModel::ColStatus) == CellState::Malformed;
            if (urlSet < 0) {
                ResultLineFormatter::appendLine(
                    text, model, r, ResultLineFormatter::SiteQuoting::Quoted);
            } else if ((urlSet == 1 && invalid) || (urlSet == 2 && !invalid)) {
                continue;
            } else {
                text += model.site(r);
            }
            text += "\r\n";
        }
        return text;
    };
    // urlSet -1: the results.
    for (const int urlSet : {-1, 0, 1, 2}) {
        for (const TextEncoding encoding : {TextEncoding::Gbk, TextEncoding::Utf8}) {
            SCOPED_TRACE(testing::Message() << urlSet << " " << int(encoding));
            const QString file = path("big.csv");
            const ExportOutcome outcome = urlSet < 0
                ? ListExporter::writeResults(model, file, 0, 0, 0, encoding)
                : ListExporter::writeUrls(model, urlSet, file, encoding);
            const QByteArray gbkText = expected(urlSet);
            EXPECT_TRUE(outcome.ok);
            // No site contains a line feed, and the second byte of a GBK character never has that
            // value, so counting line feeds counts rows.
            EXPECT_EQ(outcome.lines, gbkText.count('\n'));
            const QByteArray written = readAll(file);
            if (encoding == TextEncoding::Gbk) {
                EXPECT_TRUE(written == gbkText);
            } else {
                // Set 2 holds only the malformed rows, one in 97 or 722 in all, far too few to
                // reach the size that the other sets must exceed.
                if (urlSet != 2) {
                    EXPECT_GT(written.size(), 1024 * 1024);
                }
                // The expected text is converted in one go. A two-byte character cut in half at a
                // block boundary during the export would therefore make the two differ.
                EXPECT_TRUE(written == "\xEF\xBB\xBF" + Gbk::toUnicode(gbkText).toUtf8());
            }
        }
    }
}

// A cancelled export writes nothing: no new file, an old one as it was.
TEST_F(Export, ACancelledExportLeavesNoFile)
{
    loadRows(model, {{"a.example"}, {"b.example"}});
    const QString old = path("old.csv");
    {
        QFile f(old);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("before");
    }
    // Runs every export on the rows as loaded and then again after a sort. The model stays sorted
    // for the second round.
    for (const bool sorted : {false, true}) {
        if (sorted)
            model.sort(ResultModel::ColSite, Qt::DescendingOrder);
        // Wraps the three exports in one signature, so each goes through the same steps: cancelled
        // to a new file, cancelled over an old one, then completed.
        const std::function<ExportOutcome(const QString &, ListProgress *)> exports[] = {
            [&](const QString &p, ListProgress *progress) {
                return ListExporter::writeResults(
                    model, p, 0, 0, 0, nullptr, TextEncoding::Gbk, true, progress);
            },
            [&](const QString &p, ListProgress *progress) {
                return ListExporter::writeUrls(model, 0, p, TextEncoding::Utf8, progress);
            },
            [&](const QString &p, ListProgress *progress) {
                return ListExporter::writeSelected(
                    model, {0, 1}, p, TextEncoding::Gbk, false, progress);
            },
        };
        for (const auto &write : exports) {
            ListProgress progress;
            // The flag is set before the export starts, so the outcome does not depend on timing.
            progress.cancel = true;
            const ExportOutcome fresh = write(path("new.csv"), &progress);
            // A cancelled export is neither a success nor an ordinary failure: ok is false and
            // cancelled tells the two apart.
            EXPECT_TRUE(fresh.cancelled);
            EXPECT_FALSE(fresh.ok);
            EXPECT_FALSE(QFile::exists(path("new.csv"))) << sorted;
            EXPECT_TRUE(write(old, &progress).cancelled);
            EXPECT_EQ(readAll(old), QByteArray("before")) << sorted;
            // Listing the directory also shows that no temporary file was left behind.
            EXPECT_EQ(
                QDir(dir.path()).entryList(QDir::Files), QStringList({QStringLiteral("old.csv")}));
            ListProgress go;
            const ExportOutcome written = write(path("new.csv"), &go);
            EXPECT_TRUE(written.ok && !written.cancelled);
            EXPECT_GT(go.total.load(), 0);
            // The next export in the loop expects new.csv not to exist before it is cancelled.
            ASSERT_TRUE(QFile::remove(path("new.csv")));
        }
    }
}

TEST_F(Export, FilterReadsTheColumnOfTheItem)
{
    // Column 3 (filter item 2): 9, 10, 100, 101, never queried, running, verdict, failed.
    loadRows(model,
        {{"n9.example"}, {"n10.example"}, {"n100.example"}, {"n101.example"}, {"waiting.example"},
            {"running.example"}, {"bad", CellState::Malformed}, {"failed.example"}});
    const int counts[] = {9, 10, 100, 101};
    for (int r = 0; r < 4; ++r) {
        model.setRunning(r);
        ASSERT_TRUE(model.storeCount(model.rowId(r), 3, counts[r]));
    }
    model.setRunning(5);
    model.setRunning(7);
    // The failure goes into the filtered column itself, which shows how a cell with a state but no
    // count is treated.
    ASSERT_TRUE(model.storeFailure(model.rowId(7), 3));
    const struct
    {
        int item;
        int min;
        int max;
        std::vector<int> lines;
    } cases[] = {
        {0, 50, 60, {1, 2, 3, 4, 5, 6, 7, 8}},
        {-1, 50, 60, {1, 2, 3, 4, 5, 6, 7, 8}},
        {2, 10, 100, {2, 3}},
        {2, 0, 9, {1, 5, 6, 7, 8}},
        {2, -5, 5, {5, 6, 7, 8}},
        {3, 1, 1000, {}},
        {14, 0, 0, {1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const auto &c : cases) {
        std::vector<int> passed;
        for (int r = 0; r < model.rows(); ++r) {
            if (ListExporter::passesFilter(model, r, c.item, c.min, c.max))
                passed.push_back(r + 1);
        }
        EXPECT_EQ(passed, c.lines) << c.item << " " << c.min << ".." << c.max;
        // The same filter values go through a real export, so the rule and the written file cannot
        // drift apart.
        const auto outcome = ListExporter::writeResults(model, path("f.csv"), c.item, c.min, c.max);
        EXPECT_TRUE(outcome.ok);
        EXPECT_EQ(outcome.lines, static_cast<int>(c.lines.size()));
        EXPECT_EQ(readAll(path("f.csv")).count("\r\n"), static_cast<qsizetype>(c.lines.size()));
    }
}

TEST_F(Export, UnwritablePathReportsFailure)
{
    loadRows(model, {{"a.example"}});
    QFile blocker(path("plain-file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A path that goes through a plain file fails with ENOTDIR for every user, whereas missing
    // permissions would not stop root.
    const QString target = path("plain-file") + QStringLiteral("/out.csv");
    const auto outcome = ListExporter::writeResults(model, target, 0, 0, 0);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.lines, 0);
    EXPECT_EQ(outcome.problem.kind, FileProblem::Kind::CannotWrite);
    EXPECT_EQ(outcome.problem.path, target);
    EXPECT_EQ(outcome.problem.systemCode, ENOTDIR);
}

TEST_F(Export, FailedWriteLeavesTheOldFileIntact)
{
    // A file-size limit makes the write itself fail, for any user, root included.
    std::vector<Line> lines(2000, Line {"a-site-of-some-length.example"});
    loadRows(model, lines);
    const QString target = path("old.txt");
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old content\r\n");
    }
    rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the limit raises SIGXFSZ, which by default ends the process. With the signal
    // ignored, the write returns EFBIG instead and the exporter can report it.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays as it was, so the old value can be
    // restored without special rights.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const auto outcome = ListExporter::writeUrls(model, 0, target);
    // The limit holds for the whole process, so it is lifted before the checks, and before the
    // signal gets its old handler back.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.problem.kind, FileProblem::Kind::CannotWrite);
    EXPECT_EQ(outcome.problem.path, target);
    EXPECT_EQ(outcome.problem.systemCode, EFBIG);
    // The failed export must leave the earlier content as it was, and the listing shows that no
    // partial file remains beside it.
    EXPECT_EQ(readAll(target), QByteArray("old content\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList {QStringLiteral("old.txt")});
}

TEST_F(Export, DevicesAndPipesAreWrittenNeverReplaced)
{
    loadRows(model, {{"a.example"}, {"b.example"}});
    const QString null = makeCharDevice(dir.path(), "null", 3);
    const auto toNull = ListExporter::writeResults(model, null, 0, 0, 0);
    EXPECT_TRUE(toNull.ok) << toNull.problem.path.toStdString();
    EXPECT_EQ(toNull.lines, 2);
    // Still a character device: the export wrote into it and did not put a regular file in its
    // place.
    EXPECT_TRUE(isCharDevice(null));

    const QString fifo = path("fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QByteArray received;
    // Opening a pipe for writing waits until somebody opens it for reading, so the reader needs
    // its own thread, started before the export. It reads until the exporter closes its end, when
    // read returns 0.
    std::thread reader([&] {
        const int fd = ::open(QFile::encodeName(fifo).constData(), O_RDONLY);
        char buf[4096];
        for (ssize_t n; fd >= 0 && (n = ::read(fd, buf, sizeof buf)) > 0;)
            received.append(buf, n);
        ::close(fd);
    });
    const auto toFifo = ListExporter::writeUrls(model, 0, fifo);
    // Joining comes before the checks because the thread fills received, which must not be read
    // while it is still being written.
    reader.join();
    EXPECT_TRUE(toFifo.ok) << toFifo.problem.path.toStdString();
    EXPECT_EQ(received, QByteArray("a.example\r\nb.example\r\n"));
    struct stat st
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(fifo).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    // No temporary file left beside them.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System).size(),
        null.startsWith(dir.path()) ? 2 : 1);
}

TEST_F(Export, FullDeviceIsAnErrorWithItsReason)
{
    loadRows(model, {{"a.example"}});
    const QString full = makeCharDevice(dir.path(), "full", 7);
    const auto outcome = ListExporter::writeResults(model, full, 0, 0, 0);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.problem.kind, FileProblem::Kind::CannotWrite);
    EXPECT_EQ(outcome.problem.path, full);
    // The device can be opened but takes no data, so the error comes from writing. The system's
    // reason has to reach the caller, and the device must still be there afterwards.
    EXPECT_EQ(outcome.problem.systemCode, ENOSPC);
    EXPECT_TRUE(isCharDevice(full));
}

TEST_F(Export, Utf8FileIsTheGbkFileConvertedBehindAByteOrderMark)
{
    // Enough rows that the file goes out in more than one block.
    std::vector<Line> lines;
    for (int i = 0; i < 30000; ++i)
        lines.push_back({gbk(QStringLiteral("中文站点%1.例子").arg(i))});
    // One last row with a quote, Chinese text and a verdict lets the end of the file be checked in
    // full, after all the earlier blocks have been written.
    lines.push_back({gbk(QStringLiteral("啊\"引号.example")), CellState::Ignored});
    loadRows(model, lines);
    ASSERT_TRUE(ListExporter::writeResults(model, path("gbk.csv"), 0, 0, 0).ok);
    const auto outcome
        = ListExporter::writeResults(model, path("utf8.csv"), 0, 0, 0, TextEncoding::Utf8);
    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.lines, 30001);
    const QByteArray utf8 = readAll(path("utf8.csv"));
    EXPECT_GT(utf8.size(), 1024 * 1024);
    // Takes the GBK export as the reference: the UTF-8 file must be that file converted as a
    // whole, with the three mark bytes once at the very start.
    EXPECT_TRUE(utf8 == "\xEF\xBB\xBF" + Gbk::toUnicode(readAll(path("gbk.csv"))).toUtf8());
    const QByteArray lastLine = QStringLiteral("\"啊\"\"引号.example\",\"用户忽略！\"").toUtf8()
        + QByteArray(",\"\"").repeated(12) + "\r\n";
    EXPECT_TRUE(utf8.endsWith(lastLine));
}

TEST(SiteAddress, OnlyHttpAddresses)
{
    const struct
    {
        QByteArray site;
        QString address;
    } cases[] = {
        {"www.shop.example", QStringLiteral("http://www.shop.example")},
        {"WWW.Shop.Example/Path", QStringLiteral("http://www.shop.example/path")},
        {"http://a.example", QStringLiteral("http://a.example")},
        {"https://secure.example/x", QStringLiteral("https://secure.example/x")},
        {gbk(QStringLiteral("中文.example")), QStringLiteral("http://中文.example")},
        {"", QString()},
        {"javascript:alert(1)//http://x.example", QString()},
        {"file:///etc/passwd#http://", QString()},
        {"mailto:a@b.example?http://", QString()},
        {"http://", QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ListExporter::siteAddress(c.site), c.address) << c.site.constData();
}

} // namespace
