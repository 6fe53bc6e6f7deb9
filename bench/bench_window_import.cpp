// The window during the import of a million-line site file: the longest the main thread went
// without serving a 10 ms timer (longest_stop_ms), from the press of Import until the status
// bar says the list is loaded, the session's record of the new list included; and how long
// that took (import_ms). The real program's window under the offscreen platform, its settings
// and its default session in a temporary folder.

#include "baselinerun.h"
#include "gui/desktopapp.h"
#include "gui/mainwindow.h"
#include "mainthreadprobe.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <random>
#include <vector>

namespace {

constexpr int kLines = 1'000'000;

QTemporaryDir &tempDir()
{
    static QTemporaryDir dir;
    return dir;
}

// Mixed "http://" and "www." prefixes, upper case, 3 % malformed, about 10 % repeated, some
// Chinese names in GBK, CRLF line ends.
QString siteFile()
{
    const QString p = tempDir().filePath(QStringLiteral("sites.txt"));
    QFile f(p);
    if (!f.open(QIODevice::WriteOnly))
        std::abort();
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> percent(0, 99);
    const QByteArray chinese("\xD6\xD0\xCE\xC4\xCD\xF8");
    QByteArray block;
    for (int i = 0; i < kLines; ++i) {
        const int kind = percent(rng);
        if (kind < 10 && i > 0)
            block += "site" + QByteArray::number(rng() % i) + ".example";
        else if (kind < 13)
            block += "no dot " + QByteArray::number(i);
        else if (kind < 18)
            block += chinese + QByteArray::number(i) + ".cn";
        else
            block += (kind % 3 == 0          ? "http://"
                             : kind % 3 == 1 ? "WWW."
                                             : "")
                + QByteArray("Site") + QByteArray::number(i) + ".Example";
        block += "\r\n";
        if (block.size() > (1 << 20)) {
            f.write(block);
            block.clear();
        }
    }
    f.write(block);
    return p;
}

struct Window
{
    Window()
    {
        app = std::make_unique<DesktopApp>();
        if (!app->init(true))
            std::abort();
        frame = app->mainWindow();
        QCoreApplication::processEvents();
    }
    std::unique_ptr<DesktopApp> app;
    MainWindow *frame = nullptr;
};

void BM_WindowDuringImport(benchmark::State &state)
{
    const QString path = siteFile();
    Window w;
    auto *pathEdit = w.frame->findChild<QLineEdit *>(QStringLiteral("siteFileEdit"));
    auto *import = w.frame->findChild<QPushButton *>(QStringLiteral("importButton"));
    if (!pathEdit || !import) {
        state.SkipWithError("no site file box or Import button");
        return;
    }
    pathEdit->setText(path);
    double worstStop = 0;
    std::vector<double> times;
    for (auto _ : state) {
        // Import sets the progress pane at once: it says the list is loaded only once this
        // import has ended.
        const MainThreadProbe probe = MainThreadProbe::run([&] { import->click(); },
            [&] { return w.frame->paneText(0).startsWith(QStringLiteral("加载网址列表结束")); });
        times.push_back(probe.totalMs);
        worstStop = std::max(worstStop, probe.longestStopMs);
        state.counters["sites_pane"] = w.frame->paneText(2).section(u' ', 1).toDouble();
    }
    std::sort(times.begin(), times.end());
    state.counters["longest_stop_ms"] = worstStop;
    state.counters["import_ms"] = times[times.size() / 2];
}
BENCHMARK(BM_WindowDuringImport)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The same window of another build (REFSCOPE_BENCH_BASELINE_WINDOW: its bench_window_import),
// for a before and after in one run.
void BM_WindowDuringImportBaseline(benchmark::State &state)
{
    for (auto _ : state)
        BaselineRun::reportWindow(state, "REFSCOPE_BENCH_BASELINE_WINDOW",
            QStringLiteral("BM_WindowDuringImport/"), "import_ms");
}
BENCHMARK(BM_WindowDuringImportBaseline)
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
