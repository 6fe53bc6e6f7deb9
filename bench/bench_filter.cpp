#include "gui/resultview.h"
#include "run/listoperations.h"
#include "run/runsettings.h"
#include "table/resultfiltermodel.h"
#include "table/resultmodel.h"
#include "table/rowfilter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>

// The filter over a million rows in the real list view: the time from the change of the filter
// to its rows shown (answer_ms), and the longest the main thread went without serving a 10 ms
// timer meanwhile (longest_block_ms), the swap into the view and its painting included.

namespace {

constexpr int kRows = 1'000'000;

QByteArray siteOf(int n)
{
    char buf[64];
    const int len = std::snprintf(buf, sizeof buf, "site%07d-%x.example", n, n * 2654435761u);
    return QByteArray(buf, len);
}

struct Table
{
    Table()
        : operations(model, settings)
    {
        model.beginLoad(kRows, qsizetype(kRows) * 24);
        for (int i = 0; i < kRows; ++i)
            model.appendRow(siteOf(i), CellState::Empty);
        model.endLoad();
        std::mt19937 rng(7);
        std::uniform_int_distribution<int> count(0, 5'000'000);
        for (int r = 0; r < kRows; ++r) {
            model.setRunning(r);
            const qint64 id = model.rowId(r);
            if (r % 7 == 0)
                model.storeFailure(id, 3);
            else
                model.storeCount(id, 3, count(rng));
            if (r % 13 == 0)
                model.storeAnswer(
                    id, 9, QueryAnswer::blocked(QueryAnswer::Reason::HttpStatus, 429));
            model.finishRow(id);
        }
        view = std::make_unique<ResultView>(model, operations);
        view->resize(1200, 800);
        view->show();
        QCoreApplication::processEvents();
    }

    RunSettings settings;
    ResultModel model;
    ListOperations operations;
    std::unique_ptr<ResultView> view;
};

Table &table()
{
    static Table t;
    return t;
}

// Applies the filter as the bar does and waits for its rows, timing the answer and the longest
// gap of a 10 ms timer on this thread.
void measure(benchmark::State &state, const RowFilter &filter)
{
    Table &t = table();
    ResultFilterModel &model = t.view->filterModel();
    double worstAnswer = 0;
    double worstBlock = 0;
    int shown = 0;
    for (auto _ : state) {
        state.PauseTiming();
        model.setFilter(RowFilter());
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
        QEventLoop loop;
        qint64 answered = -1;
        const auto done = QObject::connect(&model, &ResultFilterModel::filterApplied, [&] {
            answered = clock.nsecsElapsed();
            // Painting the rows shown belongs to the answer's cost on the main thread.
            QTimer::singleShot(50, &loop, &QEventLoop::quit);
        });
        probe.start();
        clock.start();
        model.setFilter(filter);
        // What setFilter itself took is a block too.
        longest = qMax(longest, clock.nsecsElapsed() - last);
        last = clock.nsecsElapsed();
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        QObject::disconnect(done);
        const qint64 now = clock.nsecsElapsed();
        longest = qMax(longest, now - last);
        if (answered < 0)
            state.SkipWithError("the filter never answered");
        worstAnswer = qMax(worstAnswer, double(answered) / 1e6);
        worstBlock = qMax(worstBlock, double(longest - 10'000'000) / 1e6);
        shown = model.rowCount();
    }
    state.counters["answer_ms"] = worstAnswer;
    state.counters["longest_block_ms"] = qMax(0.0, worstBlock);
    state.counters["rows_shown"] = shown;
}

void BM_FilterSiteText(benchmark::State &state)
{
    RowFilter f;
    f.text = QStringLiteral("77-A");
    measure(state, f);
}
BENCHMARK(BM_FilterSiteText)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FilterStateAnyColumn(benchmark::State &state)
{
    RowFilter f;
    f.cell = RowFilter::CellWanted::Blocked;
    measure(state, f);
}
BENCHMARK(BM_FilterStateAnyColumn)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FilterTextAndRange(benchmark::State &state)
{
    RowFilter f;
    f.text = QStringLiteral("site0");
    f.column = 3;
    f.min = 1'000'000;
    f.max = 2'000'000;
    measure(state, f);
}
BENCHMARK(BM_FilterTextAndRange)->Unit(benchmark::kMillisecond)->Iterations(5);

// Every row matches: the largest swap into the view.
void BM_FilterMatchingEveryRow(benchmark::State &state)
{
    RowFilter f;
    f.text = QStringLiteral(".example");
    measure(state, f);
}
BENCHMARK(BM_FilterMatchingEveryRow)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
