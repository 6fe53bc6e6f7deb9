/*
 * Drives one shared window through sorting, cleaning, exporting and filtering, and reports how
 * long each held up the event loop. A benchmark hands measure() a request and a test for its end;
 * measure() refills the table, runs the request and turns the event loop itself until the test
 * holds. The end is recognised by a model signal for sorts and filters, and by the status bar's
 * text for cleaning and exports. The window outlives the single benchmark, so connections to it
 * must be undone before the locals they capture go.
 */
#include "core/prompter.h"
#include "gui/desktopapp.h"
#include "gui/mainwindow.h"
#include "gui/resultview.h"
#include "table/resultfiltermodel.h"
#include "table/resultmodel.h"
#include "table/rowfilter.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <numeric>
#include <random>
#include <vector>

// The real window under the offscreen platform with a million rows: for each list operation,
// the longest the main thread went without serving a 10 ms timer (longest_stop_ms), from the
// request until its result is shown and painted, and the time to that result (answer_ms).
// Opt-in: a program of its own, run by hand (make bench runs only bench_*).

namespace {

constexpr int kRows = 1'000'000;

// Created at the first call, in main() before the application, so the settings and the exported
// files share one folder.
QTemporaryDir &home()
{
    static QTemporaryDir dir;
    return dir;
}

// Answers every box with OK and every save choice with a file in the temporary folder.
class FilePrompter final : public Prompter
{
public:
    bool messageBox(QObject *, const QString &, const QString &, Icon, bool) override
    {
        return true;
    }
    QString saveFileName(QObject *, const QString &proposedName, const QString &, const QString &,
        bool, QString *) override
    {
        // Only the last part of the proposal is kept, so a proposed path cannot lead out of the
        // temporary folder.
        return home().filePath(QFileInfo(proposedName).fileName());
    }
    QString openFileName(QObject *, const QString &, const QString &) override { return {}; }
    bool openUrl(const QString &) override { return false; }
};

// The product is unsigned and wraps at 32 bits, so it fits eight hex digits: n = 1 gives
// Site0000001-9e3779b1.Example. The name depends on n alone, which makes equal numbers equal
// sites.
QByteArray siteOf(int n)
{
    char buf[64];
    const int len = std::snprintf(buf, sizeof buf, "Site%07d-%x.Example", n, n * 2654435761u);
    return QByteArray(buf, len);
}

struct Window
{
    Window()
    {
        // Installed before init(), so that a box raised during the start is answered as well.
        Prompter::setInstance(&prompter);
        if (!app.init(true))
            std::abort();
        // A window not yet exposed is not painted, and the painting belongs to what is timed.
        if (!QTest::qWaitForWindowExposed(app.mainWindow()))
            std::abort();
    }
    MainWindow &window() { return *app.mainWindow(); }
    ResultModel &model() { return window().view()->resultModel(); }

    // A million shuffled names, one in ten repeating an earlier one, 3 % malformed, with
    // random counts in two columns.
    void load()
    {
        std::vector<int> names(kRows);
        std::iota(names.begin(), names.end(), 0);
        // The fixed seed gives every load the same names and counts, so iterations and runs are
        // comparable.
        std::mt19937 rng(1);
        std::shuffle(names.begin(), names.end(), rng);
        ResultModel &m = model();
        m.beginLoad(kRows, qsizetype(kRows) * 24);
        for (int i = 0; i < kRows; ++i) {
            // Rows 9, 19, 29 and so on take a name from a lower index; i is at least 9 there, so
            // the remainder never divides by zero.
            const int name = i % 10 == 9 ? names[rng() % i] : names[i];
            // The state is set by hand: rows 5, 38, 71 and so on are marked malformed although
            // their names look like the rest.
            m.appendRow(siteOf(name), i % 33 == 5 ? CellState::Malformed : CellState::Empty);
        }
        m.endLoad();
        std::uniform_int_distribution<int> count(0, 5'000'000);
        for (int r = 0; r < m.rows(); ++r) {
            if (m.isVerdict(r))
                continue;
            m.setRunning(r);
            const qint64 id = m.rowId(r);
            m.storeCount(id, 3, count(rng));
            m.storeCount(id, 4, count(rng));
            m.finishRow(id);
        }
        // Work the load has queued is served here, outside the timed part.
        QCoreApplication::processEvents();
    }

    // Declared before app, so it is destroyed after it and is there for as long as the application
    // object may ask.
    FilePrompter prompter;
    DesktopApp app;
};

// Built at the first call, which must come after main() has made the QApplication. Later
// benchmarks get the same window, with whatever state the earlier ones left in it.
Window &win()
{
    static Window w;
    return w;
}

// Runs request and serves the event loop until finished says so (then 100 ms more for the
// painting), timing the longest gap of a 10 ms timer.
void measure(benchmark::State &state, const std::function<void()> &request,
    const std::function<bool()> &finished, const std::function<void()> &prepare = {})
{
    double worstStop = 0;
    double worstAnswer = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Refilled for each iteration, because an operation may leave the table changed or
        // reordered.
        win().load();
        if (prepare)
            prepare();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        QElapsedTimer clock;
        qint64 last = 0;
        qint64 longest = 0;
        QTimer probe;
        probe.setInterval(10);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            longest = qMax(longest, now - last);
            last = now;
        });
        probe.start();
        clock.start();
        request();
        // A request that does its work before returning lets no tick through, so its own time is
        // taken as a gap: 400 ms of blocking counts as 400 even if the timer never fired.
        longest = qMax(longest, clock.nsecsElapsed() - last);
        last = clock.nsecsElapsed();
        qint64 answered = -1;
        // Gives up after 60 s. Events are served in slices of about 5 ms, so the end test is asked
        // often between them.
        while (clock.elapsed() < 60000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (answered < 0 && finished())
                answered = clock.nsecsElapsed();
            // The extra 100 ms can lengthen the longest gap but not the answer time, which was
            // fixed when the test first held.
            if (answered >= 0 && clock.nsecsElapsed() - answered > 100'000'000)
                break;
        }
        // The gap still open when the loop ends has had no tick to record it.
        longest = qMax(longest, clock.nsecsElapsed() - last);
        if (answered < 0)
            state.SkipWithError("the operation never ended");
        // An idle loop already shows gaps of 10 ms, the timer's interval, so that much is taken
        // off: a gap of 35 ms is a stop of 25.
        worstStop = qMax(worstStop, double(longest - 10'000'000) / 1e6);
        // Both figures are the worst of the iterations, not a mean.
        worstAnswer = qMax(worstAnswer, double(answered) / 1e6);
    }
    state.counters["longest_stop_ms"] = qMax(0.0, worstStop);
    state.counters["answer_ms"] = worstAnswer;
}

// Clicks the middle of the section as a user would, so the view's own handling of the click is
// timed too. The position is relative to the viewport and follows horizontal scrolling.
void clickHeader(int column)
{
    QHeaderView *header = win().window().view()->horizontalHeader();
    const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
}

// If no action has this name nothing is started, and measure() is left to its end test or its time
// limit.
void trigger(const char *action)
{
    if (auto *a = win().window().findChild<QAction *>(QString::fromLatin1(action)))
        a->trigger();
}

bool paneStartsWith(const QString &text)
{
    // Only the beginning is compared, so the numbers that may follow do not matter.
    return win().window().paneText(0).startsWith(text);
}

// A sort is done once the rows moved.
void measureSort(benchmark::State &state, int column)
{
    bool moved = false;
    const auto watch = QObject::connect(
        &win().model(), &QAbstractItemModel::layoutChanged, [&] { moved = true; });
    measure(
        state,
        [&] {
            // Cleared just before the click, since filling the table may have emitted
            // layoutChanged already.
            moved = false;
            clickHeader(column);
        },
        [&] { return moved; });
    // The model lives on after this function, while the connected lambda refers to the local flag.
    QObject::disconnect(watch);
}

void BM_SortByCount(benchmark::State &state)
{
    // Column 3 is one of the two that load() fills with random counts.
    measureSort(state, 3);
}
BENCHMARK(BM_SortByCount)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SortBySite(benchmark::State &state)
{
    measureSort(state, ResultModel::ColSite);
}
BENCHMARK(BM_SortBySite)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CleanDuplicates(benchmark::State &state)
{
    measure(
        state, [] { trigger("actionCleanDuplicates"); },
        [] { return paneStartsWith(QStringLiteral("共清理了")); });
}
BENCHMARK(BM_CleanDuplicates)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CleanInvalid(benchmark::State &state)
{
    measure(
        state, [] { trigger("actionCleanInvalid"); },
        [] { return paneStartsWith(QStringLiteral("共清理了")); });
}
BENCHMARK(BM_CleanInvalid)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ExportUrls(benchmark::State &state)
{
    measure(
        state, [] { trigger("actionExportAllUrls"); },
        [] { return paneStartsWith(QStringLiteral("共导出了")); });
}
BENCHMARK(BM_ExportUrls)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ExportResults(benchmark::State &state)
{
    measure(
        state, [] { trigger("actionExportResults"); },
        [] { return paneStartsWith(QStringLiteral("共导出了")); });
}
BENCHMARK(BM_ExportResults)->Unit(benchmark::kMillisecond)->Iterations(3);

// The results after a sort by site: the rows in an order unlike their storage.
void BM_ExportResultsSorted(benchmark::State &state)
{
    // The sort is part of the preparation and so is not timed; it is repeated for each iteration
    // because the table is filled anew.
    measure(
        state, [] { trigger("actionExportResults"); },
        [] { return paneStartsWith(QStringLiteral("共导出了")); },
        [] { win().model().sort(ResultModel::ColSite, Qt::AscendingOrder); });
}
BENCHMARK(BM_ExportResultsSorted)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ExportSelected(benchmark::State &state)
{
    // Every row selected beforehand: the selection is the user's act, not the export's.
    QList<int> rows(kRows);
    std::iota(rows.begin(), rows.end(), 0);
    measure(
        state,
        [&] {
            ResultView *view = win().window().view();
            // The view's signal is emitted directly with a ready list, so the time to collect the
            // selected rows is not included.
            Q_EMIT view->exportSelectedRequested(rows);
        },
        [] { return paneStartsWith(QStringLiteral("共导出了")); },
        [] { win().window().view()->selectAll(); });
}
BENCHMARK(BM_ExportSelected)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FilterCells(benchmark::State &state)
{
    bool applied = false;
    ResultFilterModel &filter = win().window().view()->filterModel();
    const auto watch = QObject::connect(
        &filter, &ResultFilterModel::filterApplied, [&](int) { applied = true; });
    measure(
        state,
        [&] {
            // A signal from the refill must not pass for the answer to this request.
            applied = false;
            RowFilter f;
            f.column = 3;
            // Counts are spread evenly from 0 to 5,000,000, so about a fifth of them lie in this
            // range.
            f.min = 1'000'000;
            f.max = 2'000'000;
            filter.setFilter(f);
        },
        [&] { return applied; });
    QObject::disconnect(watch);
    // The filter belongs to the shared window and would otherwise stay on for benchmarks that run
    // later.
    filter.setFilter(RowFilter());
}
BENCHMARK(BM_FilterCells)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform when the QApplication is constructed, so the environment has to be set
    // first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // A settings folder of its own: nothing of the user's is read or written.
    qputenv("XDG_CONFIG_HOME", home().path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", home().path().toLocal8Bit());
    qputenv("HOME", home().path().toLocal8Bit());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // A mistyped option ends the program here, before a window is built or a table loaded.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
