/*
 * Draws the report page by page with a QPainter on a QPdfWriter. PdfReport::write() sets up the
 * page, then hands writer and painter to Layout, which moves a cursor down the page and starts a
 * new one when the next item doesn't fit. Text comes from ReportFormat and chart geometry from
 * ReportChart, so this code decides only positions, fonts and colours. The page must be set up
 * before Layout is built, because Layout reads its size once.
 */
#include "report/pdfreport.h"

#include "report/reportchart.h"
#include "report/reportformat.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPainter>
#include <QPdfWriter>

namespace {

// Sizes in points (the writer's resolution is 72 dpi).
constexpr double kRowHeight = 15;
constexpr double kChartGap = 18;

// Keeps references to the writer, the painter and the data, so all three must outlive it. The
// painter must already be active on that writer.
class Layout
{
public:
    Layout(QPdfWriter &writer, QPainter &painter, const ReportData &data)
        : m_writer(writer)
        , m_painter(painter)
        , m_data(data)
        , m_page(0, 0, writer.width(), writer.height())
    { }

    int pages() const { return m_pages; }

    // The first section shares the page with the title; each later one starts its own. With no
    // sections the result is a single page holding the title and the time.
    void report()
    {
        setFont(16, true);
        textLine(ReportFormat::title(m_data), 26);
        setFont(9, false);
        textLine(QStringLiteral("生成于 %1").arg(ReportFormat::dateTime(m_data.madeAtMs)), 20);
        bool first = true;
        for (const ReportData::Section &section : m_data.sections) {
            if (!first)
                newPage();
            first = false;
            // The loop variable hides the method of the same name, so this-> is required.
            this->section(section);
        }
    }

private:
    void setFont(int points, bool bold)
    {
        QFont font(PdfReport::fontFamily());
        font.setPointSizeF(points);
        font.setBold(bold);
        m_painter.setFont(font);
    }

    // The cursor and the page count must change together with the writer's page, so page breaks go
    // through here.
    void newPage()
    {
        m_writer.newPage();
        ++m_pages;
        m_y = 0;
    }

    // Breaks the page before an item that would cross the bottom edge; an item that ends exactly
    // on the edge still fits.
    void needs(double height)
    {
        if (m_y + height > m_page.height())
            newPage();
    }

    // The text is cut to the page width using the painter's current font, so setFont() has to come
    // first.
    void textLine(const QString &text, double height)
    {
        needs(height);
        m_painter.drawText(QRectF(0, m_y, m_page.width(), height), Qt::AlignLeft | Qt::AlignVCenter,
            m_painter.fontMetrics().elidedText(text, Qt::ElideRight, int(m_page.width())));
        m_y += height;
    }

    // A row of cells, each a share of the width; right-aligned from column firstNumber on.
    void row(const QStringList &cells, const QList<double> &shares, int firstNumber, bool header)
    {
        needs(kRowHeight);
        // The grey band is painted before the cells, as it would otherwise cover their text.
        if (header)
            m_painter.fillRect(
                QRectF(0, m_y, m_page.width(), kRowHeight), QColor(0xee, 0xee, 0xee));
        double x = 0;
        for (qsizetype i = 0; i < cells.size(); ++i) {
            const double w = shares.at(i) * m_page.width();
            // Leaves 3 points free on each side: a share of 0.13 on a page about 510 wide gives a
            // column of 66 and a cell of 60.
            const QRectF cell(x + 3, m_y, w - 6, kRowHeight);
            const Qt::Alignment align
                = (i >= firstNumber ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
            m_painter.drawText(cell, align,
                m_painter.fontMetrics().elidedText(cells.at(i), Qt::ElideRight, int(cell.width())));
            x += w;
        }
        // Text is drawn with the pen too, so it goes back to black after the grey rule.
        m_painter.setPen(QColor(0xbb, 0xbb, 0xbb));
        m_painter.drawLine(QPointF(0, m_y + kRowHeight), QPointF(m_page.width(), m_y + kRowHeight));
        m_painter.setPen(Qt::black);
        m_y += kRowHeight;
    }

    // A table whose header comes again at the top of each page it runs onto.
    void table(const QStringList &header, const QList<double> &shares, int firstNumber,
        const QList<QStringList> &rows)
    {
        setFont(9, true);
        row(header, shares, firstNumber, true);
        for (const QStringList &cells : rows) {
            // Same test as in needs(), made here first: if row() broke the page itself, the new
            // page would start without the header.
            if (m_y + kRowHeight > m_page.height()) {
                newPage();
                setFont(9, true);
                row(header, shares, firstNumber, true);
            }
            setFont(9, false);
            row(cells, shares, firstNumber, false);
        }
        m_y += 10;
    }

    // An 11 point heading takes 22 points but asks for 52, which leaves room for a table's header
    // row and one row of data.
    void heading(const QString &text, int points)
    {
        // A heading is never left alone at the foot of a page.
        needs(points * 2 + 2 * kRowHeight);
        setFont(points, true);
        textLine(text, points * 2);
    }

    void section(const ReportData::Section &section)
    {
        heading(ReportFormat::sectionTitle(section), 13);
        setFont(9, false);
        textLine(ReportFormat::runLine(section), 18);
        heading(QStringLiteral("最新数值"), 11);
        // A valid date adds a fifth column; header, shares and each row's cells must all grow
        // together, since row() looks up a share for each cell.
        const bool since = m_data.since.isValid();
        QStringList header = {QStringLiteral("网站"), QStringLiteral("服务"),
            QStringLiteral("最新"), QStringLiteral("较上次")};
        QList<double> shares = {0.32, 0.24, 0.13, 0.13};
        if (since) {
            header << ReportFormat::sinceTitle(m_data.since);
            shares << 0.18;
        } else {
            // Without the date column its 0.18 goes to the service column (0.24 + 0.18), so the
            // shares still add up to 1.
            shares[1] = 0.42;
        }
        QList<QStringList> rows;
        for (const ReportData::Site &site : section.sites) {
            for (const ReportData::Cell &cell : site.cells) {
                QStringList cells = {site.text, ReportFormat::kindTitle(cell.kind),
                    ReportFormat::answerText(cell), ReportFormat::changeText(cell.sinceLast)};
                if (since)
                    cells << ReportFormat::changeText(cell.sinceDate);
                rows << cells;
            }
        }
        table(header, shares, 2, rows);

        heading(QStringLiteral("失败或被拦截"), 11);
        if (section.failures.empty()) {
            setFont(9, false);
            textLine(QStringLiteral("最近一次查询没有失败或被拦截的项。"), 18);
        } else {
            QList<QStringList> failed;
            for (const ReportData::Failure &f : section.failures)
                failed << QStringList {f.site, ReportFormat::kindTitle(f.kind),
                    f.answer.outcome == QueryAnswer::Outcome::Blocked ? QStringLiteral("被拦截")
                                                                      : QStringLiteral("失败"),
                    ReportFormat::reasonText(f.answer)};
            // No column has an index as high as 99, so the whole table is left-aligned.
            table({QStringLiteral("网站"), QStringLiteral("服务"), QStringLiteral("结果"),
                      QStringLiteral("原因")},
                {0.32, 0.28, 0.12, 0.28}, 99, failed);
        }

        // The charts start a page of their own, two to a page.
        const double chartHeight = (m_page.height() - kChartGap) / 2;
        // Even charts open a page and odd ones go below them. On a page 757 high each gets 369.5,
        // so the second starts at 387.5 and ends at the bottom edge. needs() is not involved.
        for (qsizetype i = 0; i < section.kinds.size(); ++i) {
            if (i % 2 == 0)
                newPage();
            chart(ReportChart(section, section.kinds.at(i)),
                QRectF(0, m_y, m_page.width(), chartHeight));
            m_y += chartHeight + kChartGap;
        }
    }

    // Draws inside the given box without moving the cursor; section() does that afterwards.
    void chart(const ReportChart &chart, const QRectF &box)
    {
        setFont(11, true);
        m_painter.drawText(QRectF(box.left(), box.top(), box.width(), 20),
            Qt::AlignLeft | Qt::AlignVCenter, ReportFormat::kindTitle(chart.kind()));
        setFont(8, false);
        // The 48 on the left holds the count labels and the 28 on top the title. The 36 below
        // holds the time labels, which end 16 above the box's bottom, and the note on omitted
        // sites in the last 14. The legend takes the width right of the plot.
        const QRectF plot(
            box.left() + 48, box.top() + 28, box.width() * 0.62, box.height() - 28 - 36);
        const QFontMetricsF metrics(m_painter.font());
        // place() works out x and y independently, so the unused coordinate can be 0 here and for
        // the time ticks.
        for (const qint64 tick : chart.countTicks()) {
            const double y = chart.place(QPointF(0, double(tick)), plot).y();
            m_painter.setPen(QColor(0xdd, 0xdd, 0xdd));
            m_painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
            m_painter.setPen(Qt::black);
            m_painter.drawText(QRectF(box.left(), y - 7, plot.left() - box.left() - 5, 14),
                Qt::AlignRight | Qt::AlignVCenter, QString::number(tick));
        }
        m_painter.setPen(QColor(0x44, 0x44, 0x44));
        m_painter.drawLine(plot.topLeft(), plot.bottomLeft());
        m_painter.drawLine(plot.bottomLeft(), plot.bottomRight());
        for (const qint64 ms : chart.timeTicks()) {
            const double x = chart.place(QPointF(double(ms), 0), plot).x();
            m_painter.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + 4));
            m_painter.drawText(QRectF(x - 40, plot.bottom() + 6, 80, 14), Qt::AlignCenter,
                QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("MM-dd HH:mm")));
        }
        m_painter.setRenderHint(QPainter::Antialiasing);
        for (qsizetype i = 0; i < chart.lines().size(); ++i) {
            const ReportChart::Line &line = chart.lines().at(i);
            const QColor colour(ReportChart::colour(int(i)));
            QPolygonF points;
            for (const QPointF &p : line.points)
                points << chart.place(p, plot);
            m_painter.setPen(QPen(colour, 1.5));
            m_painter.drawPolyline(points);
            m_painter.setBrush(colour);
            // The dots also make a site with a single count visible, as its polyline has no
            // segment to draw.
            for (const QPointF &p : points)
                m_painter.drawEllipse(p, 2.5, 2.5);
            m_painter.setBrush(Qt::NoBrush);
            // One legend entry every 14 points; kMaxSites entries take 112, well within the plot's
            // height.
            const double y = plot.top() + 14 * double(i);
            m_painter.fillRect(QRectF(plot.right() + 14, y + 2, 8, 8), colour);
            m_painter.setPen(Qt::black);
            const QRectF label(plot.right() + 28, y, box.right() - plot.right() - 28, 12);
            m_painter.drawText(label, Qt::AlignLeft | Qt::AlignVCenter,
                metrics.elidedText(line.site, Qt::ElideRight, label.width()));
        }
        m_painter.setPen(Qt::black);
        if (chart.sitesLeftOut() > 0)
            m_painter.drawText(QRectF(box.left(), box.bottom() - 14, box.width(), 14),
                Qt::AlignLeft | Qt::AlignVCenter,
                QStringLiteral("数值最大的 %1 个网站；另有 %2 个未画出")
                    .arg(ReportChart::kMaxSites)
                    .arg(chart.sitesLeftOut()));
    }

    QPdfWriter &m_writer;
    QPainter &m_painter;
    const ReportData &m_data;
    // The printable area inside the margins, in points, with its origin at the top left.
    QRectF m_page;
    // Top of the next item, measured from the top of the printable area.
    double m_y = 0;
    // Starts at 1 because the writer opens its first page without a call to newPage().
    int m_pages = 1;
};

} // namespace

// Takes the first installed family in this order, or else the system's general font, which may
// have no Chinese glyphs.
QString PdfReport::fontFamily()
{
    for (const QString &family : {QStringLiteral("WenQuanYi Micro Hei"),
             QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans SC")}) {
        if (QFontDatabase::hasFamily(family))
            return family;
    }
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

// A successful run returns at least 1, so 0 can stand for failure. The error pointer is written
// without a null check and must be valid.
int PdfReport::write(const ReportData &data, const QString &path, QString *error)
{
    if (!QFileInfo(path).absoluteDir().exists()) {
        *error = QStringLiteral("no such folder");
        return 0;
    }
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    // At 72 dpi one device unit is one point, which the fixed sizes in Layout rely on.
    writer.setResolution(72);
    writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    writer.setTitle(ReportFormat::title(data));
    writer.setCreator(QStringLiteral("refscope"));
    QPainter painter;
    if (!painter.begin(&writer)) {
        *error = QStringLiteral("cannot write %1").arg(path);
        return 0;
    }
    Layout layout(writer, painter, data);
    layout.report();
    // Ending the painter completes the PDF; the page count is Layout's own and can still be read
    // afterwards.
    painter.end();
    return layout.pages();
}
