// The window while it opens a session of a million rows with a run of a million answers: the
// longest the main thread went without serving a 10 ms timer (longest_stop_ms), from the
// choice of the session until the status bar counts its rows; and how long that took
// (open_ms). Between openings a small session takes the table, so each opening reads the whole
// table again. The real program's window under the offscreen platform, its settings, its
// default session and the sessions in a temporary folder.

#include "baselinerun.h"
#include "gui/desktopapp.h"
#include "gui/mainwindow.h"
#include "gui/sessionmenu.h"
#include "mainthreadprobe.h"
#include "store/sessionstore.h"
#include "store/storedcell.h"
#include "table/importedlist.h"
#include "table/sitelistimporter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int kRows = 1'000'000;

QTemporaryDir &tempDir()
{
    static QTemporaryDir dir;
    return dir;
}

// A session holding one list of rows sites and, given answers, a run of kind 2 answering each.
QString makeSession(const QString &name, int rows, bool answers)
{
    const QString sites = tempDir().filePath(name + QStringLiteral(".txt"));
    QFile f(sites);
    if (!f.open(QIODevice::WriteOnly))
        std::abort();
    QByteArray block;
    for (int i = 0; i < rows; ++i)
        block += "www.site" + QByteArray::number(i) + ".example.com\n";
    f.write(block);
    f.close();
    const QString path = tempDir().filePath(name + QStringLiteral(".db"));
    SessionStore store(SessionLocation::sqliteFile(path));
    if (!store.open())
        std::abort();
    ImportedList list;
    SiteListImporter::readSiteList(sites, ImportRules {}, list);
    const qint64 listId = store.saveList(list, sites);
    if (listId == 0)
        std::abort();
    if (answers) {
        const qint64 run = store.beginRun(listId, QueryKindSet {2});
        std::vector<StoredCell> cells;
        cells.reserve(rows);
        for (int i = 0; i < rows; ++i)
            cells.push_back({run, i, 2, QueryAnswer::value(i * 3), 0});
        if (!store.writeCells(cells) || !store.endRun(run, RunEnd::Done))
            std::abort();
    }
    return path;
}

void BM_WindowDuringSessionOpen(benchmark::State &state)
{
    const QString big = makeSession(QStringLiteral("million"), kRows, true);
    const QString small = makeSession(QStringLiteral("small"), 10, false);
    auto app = std::make_unique<DesktopApp>();
    if (!app->init(true)) {
        state.SkipWithError("the window did not start");
        return;
    }
    MainWindow *frame = app->mainWindow();
    auto *menu = frame->findChild<SessionMenu *>();
    if (!menu) {
        state.SkipWithError("no session menu");
        return;
    }
    QCoreApplication::processEvents();
    const QString loaded = QStringLiteral("网址个数: %1").arg(kRows);
    double worstStop = 0;
    std::vector<double> times;
    for (auto _ : state) {
        state.PauseTiming();
        menu->openSession(small);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        const MainThreadProbe probe = MainThreadProbe::run(
            [&] { menu->openSession(big); }, [&] { return frame->paneText(2) == loaded; });
        times.push_back(probe.totalMs);
        worstStop = std::max(worstStop, probe.longestStopMs);
    }
    std::sort(times.begin(), times.end());
    state.counters["longest_stop_ms"] = worstStop;
    state.counters["open_ms"] = times[times.size() / 2];
}
BENCHMARK(BM_WindowDuringSessionOpen)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The same window of another build (REFSCOPE_BENCH_BASELINE_WINDOW_OPEN: its
// bench_window_open), for a before and after in one run.
void BM_WindowDuringSessionOpenBaseline(benchmark::State &state)
{
    for (auto _ : state)
        BaselineRun::reportWindow(state, "REFSCOPE_BENCH_BASELINE_WINDOW_OPEN",
            QStringLiteral("BM_WindowDuringSessionOpen/"), "open_ms");
}
BENCHMARK(BM_WindowDuringSessionOpenBaseline)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("REFSCOPE_CONFIG", tempDir().filePath(QStringLiteral("refscope.ini")).toUtf8());
    qputenv("REFSCOPE_DATA", tempDir().path().toUtf8());
    QApplication qapp(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
