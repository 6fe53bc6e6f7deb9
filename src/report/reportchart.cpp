/*
 * Turns one kind's counts into lines, a rounded top value and time ticks, all computed once in the
 * constructor. place() then maps a run's time and count into whatever rectangle the caller draws
 * in, using the same ranges. The section needs at least one run, and each cell's counts need an
 * entry for every run.
 */
#include "report/reportchart.h"

#include <algorithm>
#include <limits>

namespace {

// 1, 2 or 5 times a power of ten, at least value.
qint64 roundUp(qint64 value)
{
    // For 130 this tries 1, 2, 5, 10, 20, 50, 100 and returns 200.
    qint64 step = 1;
    while (true) {
        for (const qint64 f : {1, 2, 5}) {
            if (f * step >= value)
                return f * step;
        }
        // Stops before the multiplications could overflow; a value this large is returned
        // unrounded.
        if (step > std::numeric_limits<qint64>::max() / 100)
            return value;
        step *= 10;
    }
}

} // namespace

ReportChart::ReportChart(const ReportData::Section &section, int kind)
    : m_kind(kind)
{
    struct Candidate
    {
        const ReportData::Site *site;
        const ReportData::Cell *cell;
        qint64 latest;
    };
    std::vector<Candidate> candidates;
    for (const ReportData::Site &site : section.sites) {
        const ReportData::Cell *cell = section.cell(site, kind);
        if (!cell)
            continue;
        // The last count present, which may be from an earlier run if the newest gave none. A site
        // without any count is neither drawn nor counted as left out.
        std::optional<qint64> last;
        for (const auto &c : cell->counts) {
            if (c)
                last = c;
        }
        if (last)
            candidates.push_back({&site, cell, *last});
    }
    // Stable, so sites with equal counts keep the section's order.
    std::stable_sort(candidates.begin(), candidates.end(),
        [](const Candidate &a, const Candidate &b) { return a.latest > b.latest; });
    // Must be worked out before the resize: 11 candidates leave out 3.
    m_left = qMax(0, int(candidates.size()) - kMaxSites);
    if (candidates.size() > std::size_t(kMaxSites))
        candidates.resize(kMaxSites);

    m_firstMs = section.runs.front().startedAtMs;
    m_lastMs = section.runs.back().startedAtMs;
    qint64 most = 0;
    for (const Candidate &c : candidates) {
        Line line {c.site->text, {}};
        for (std::size_t run = 0; run < section.runs.size(); ++run) {
            if (const auto &count = c.cell->counts[run]) {
                line.points << QPointF(double(section.runs[run].startedAtMs), double(*count));
                most = qMax(most, *count);
            }
        }
        m_lines << line;
    }
    // At least 1, so place() never divides by zero when all counts are 0.
    m_top = roundUp(qMax<qint64>(most, 1));
    const std::size_t runs = section.runs.size();
    // Rounded up to keep at most 6 ticks: 14 runs give a stride of 3 and ticks at runs 0, 3, 6, 9
    // and 12.
    const std::size_t stride = (runs + 5) / 6;
    for (std::size_t run = 0; run < runs; run += stride)
        m_timeTicks << section.runs[run].startedAtMs;
    // The newest run replaces the last tick instead of being added, so the limit holds.
    if (m_timeTicks.last() != m_lastMs && runs > 1)
        m_timeTicks.back() = m_lastMs;
}

QList<qint64> ReportChart::countTicks() const
{
    // The top is 1, 2 or 5 times a power of ten: a fifth of it is a whole number from 5 on.
    const qint64 step = m_top < 5 ? 1 : m_top / 5;
    // A top of 200 gives 0, 40, 80 and so on up to 200; a top of 2 gives 0, 1, 2.
    QList<qint64> ticks;
    for (qint64 t = 0; t <= m_top; t += step)
        ticks << t;
    return ticks;
}

QPointF ReportChart::place(const QPointF &point, const QRectF &plot) const
{
    // With a single run there is no span to divide by, so its point goes in the middle.
    const double span = double(m_lastMs - m_firstMs);
    const double x = span <= 0
        ? plot.center().x()
        : plot.left() + (point.x() - double(m_firstMs)) / span * plot.width();
    const double y = plot.bottom() - point.y() / double(m_top) * plot.height();
    return {x, y};
}

QString ReportChart::colour(int i)
{
    static const char *const colours[]
        = {"#1f77b4", "#d62728", "#2ca02c", "#ff7f0e", "#9467bd", "#8c564b", "#e377c2", "#17becf"};
    return QLatin1String(colours[i % 8]);
}
