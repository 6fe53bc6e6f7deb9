/*
 * Turns report data into one self-contained XHTML page with inline styles and SVG charts, and
 * saves it. html() runs a Writer over a byte array: report() writes the head and then, for each
 * section, the table of counts, the failures and one chart per kind. The pieces share one XML
 * stream, so their order of calls is the order on the page, and each method has to close the
 * elements it opens. Wording comes from ReportFormat, and chart scales and ticks from ReportChart.
 */
#include "report/htmlreport.h"

#include "report/reportchart.h"
#include "report/reportformat.h"

#include <QDateTime>
#include <QSaveFile>
#include <QXmlStreamWriter>

namespace {

// The class names n, up and down are the ones counts() and change() write. The XML writer escapes
// <, & and double quotes, which an HTML parser does not undo inside a style element, so the sheet
// has to do without them.
const char kStyle[] = "body{font-family:'Noto Sans CJK SC','Microsoft YaHei',sans-serif;margin:2em;"
                      "color:#222}"
                      "table{border-collapse:collapse;margin:0.5em 0 1.5em}"
                      "th,td{border:1px solid #bbb;padding:2px 8px}"
                      "td.n{text-align:right}th{background:#eee}"
                      ".up{color:#2a7a2a}.down{color:#b22}"
                      "figure{display:inline-block;margin:0 1em 1em 0}"
                      "figcaption{font-size:90%;color:#555}";

// Chart geometry, in SVG user units.
constexpr double kWidth = 640, kHeight = 270;
// Spans x 64 to 464 and y 16 to 216. That leaves 64 units on the left for the count labels, 176 on
// the right for the legend and 54 below for the time labels.
const QRectF kPlot(64, 16, 400, 200);

// Writes a single whole document, doctype included, into the byte array it is given, which must
// outlive it.
class Writer
{
public:
    explicit Writer(QByteArray *out)
        : m_xml(out)
    {
        m_xml.setAutoFormatting(true);
        m_xml.setAutoFormattingIndent(1);
    }

    void report(const ReportData &data)
    {
        m_xml.writeDTD(QStringLiteral("<!DOCTYPE html>"));
        m_xml.writeStartElement(QStringLiteral("html"));
        m_xml.writeAttribute(
            QStringLiteral("xmlns"), QStringLiteral("http://www.w3.org/1999/xhtml"));
        m_xml.writeAttribute(QStringLiteral("lang"), QStringLiteral("zh-CN"));
        m_xml.writeStartElement(QStringLiteral("head"));
        // The writer keeps an empty element's tag open until the next content, so the attribute
        // calls that follow still belong to it. The SVG shapes below rely on this too.
        m_xml.writeEmptyElement(QStringLiteral("meta"));
        m_xml.writeAttribute(QStringLiteral("charset"), QStringLiteral("utf-8"));
        m_xml.writeTextElement(QStringLiteral("title"), ReportFormat::title(data));
        m_xml.writeTextElement(QStringLiteral("style"), QLatin1String(kStyle));
        m_xml.writeEndElement();
        m_xml.writeStartElement(QStringLiteral("body"));
        m_xml.writeTextElement(QStringLiteral("h1"), ReportFormat::title(data));
        text(QStringLiteral("p"),
            QStringLiteral("生成于 %1").arg(ReportFormat::dateTime(data.madeAtMs)));
        // The loop variable hides the method of the same name, hence this->.
        for (const ReportData::Section &section : data.sections)
            this->section(data, section);
        m_xml.writeEndElement();
        m_xml.writeEndElement();
    }

private:
    void text(const QString &element, const QString &value, const QString &cls = {})
    {
        m_xml.writeStartElement(element);
        if (!cls.isEmpty())
            m_xml.writeAttribute(QStringLiteral("class"), cls);
        // writeCharacters() escapes markup, so a site text holding < or & appears as typed.
        m_xml.writeCharacters(value);
        m_xml.writeEndElement();
    }

    void change(const std::optional<qint64> &value)
    {
        // A missing value and zero both stay uncoloured; 5 gives "n up" and -3 gives "n down".
        const QString cls = !value || *value == 0 ? QStringLiteral("n")
            : *value > 0                          ? QStringLiteral("n up")
                                                  : QStringLiteral("n down");
        text(QStringLiteral("td"), ReportFormat::changeText(value), cls);
    }

    void section(const ReportData &data, const ReportData::Section &section)
    {
        m_xml.writeStartElement(QStringLiteral("section"));
        text(QStringLiteral("h2"), ReportFormat::sectionTitle(section));
        text(QStringLiteral("p"), ReportFormat::runLine(section));
        counts(data, section);
        failures(section);
        text(QStringLiteral("h3"), QStringLiteral("走势"));
        for (const int kind : section.kinds)
            chart(ReportChart(section, kind));
        m_xml.writeEndElement();
    }

    // The heading takes two rows: the site cell spans both, and each kind spans its two columns,
    // or three when the report compares with a date. Two kinds with a date make 1 + 2 * 3 = 7
    // columns, of which the second row supplies six. The column test on since must stay the same
    // in the heading and the body.
    void counts(const ReportData &data, const ReportData::Section &section)
    {
        const bool since = data.since.isValid();
        const int perKind = since ? 3 : 2;
        text(QStringLiteral("h3"), QStringLiteral("最新数值"));
        m_xml.writeStartElement(QStringLiteral("table"));
        m_xml.writeStartElement(QStringLiteral("tr"));
        m_xml.writeStartElement(QStringLiteral("th"));
        m_xml.writeAttribute(QStringLiteral("rowspan"), QStringLiteral("2"));
        m_xml.writeCharacters(QStringLiteral("网站"));
        m_xml.writeEndElement();
        for (const int kind : section.kinds) {
            m_xml.writeStartElement(QStringLiteral("th"));
            m_xml.writeAttribute(QStringLiteral("colspan"), QString::number(perKind));
            m_xml.writeCharacters(ReportFormat::kindTitle(kind));
            m_xml.writeEndElement();
        }
        m_xml.writeEndElement();
        m_xml.writeStartElement(QStringLiteral("tr"));
        for (qsizetype i = 0; i < section.kinds.size(); ++i) {
            text(QStringLiteral("th"), QStringLiteral("最新"));
            text(QStringLiteral("th"), QStringLiteral("较上次"));
            if (since)
                text(QStringLiteral("th"), ReportFormat::sinceTitle(data.since));
        }
        m_xml.writeEndElement();
        for (const ReportData::Site &site : section.sites) {
            m_xml.writeStartElement(QStringLiteral("tr"));
            text(QStringLiteral("td"), site.text);
            // Cells are written in their stored order without looking at their kind, so a site
            // needs one cell per kind, in the order of section.kinds, to line up with the
            // headings.
            for (const ReportData::Cell &cell : site.cells) {
                text(QStringLiteral("td"), ReportFormat::answerText(cell), QStringLiteral("n"));
                change(cell.sinceLast);
                if (since)
                    change(cell.sinceDate);
            }
            m_xml.writeEndElement();
        }
        m_xml.writeEndElement();
    }

    void failures(const ReportData::Section &section)
    {
        text(QStringLiteral("h3"), QStringLiteral("失败或被拦截"));
        // Says so in words, so that a run without failures does not leave a bare heading.
        if (section.failures.empty()) {
            text(QStringLiteral("p"), QStringLiteral("最近一次查询没有失败或被拦截的项。"));
            return;
        }
        m_xml.writeStartElement(QStringLiteral("table"));
        m_xml.writeStartElement(QStringLiteral("tr"));
        for (const QString &h : {QStringLiteral("网站"), QStringLiteral("服务"),
                 QStringLiteral("结果"), QStringLiteral("原因")})
            text(QStringLiteral("th"), h);
        m_xml.writeEndElement();
        for (const ReportData::Failure &f : section.failures) {
            m_xml.writeStartElement(QStringLiteral("tr"));
            text(QStringLiteral("td"), f.site);
            text(QStringLiteral("td"), ReportFormat::kindTitle(f.kind));
            text(QStringLiteral("td"),
                f.answer.outcome == QueryAnswer::Outcome::Blocked ? QStringLiteral("被拦截")
                                                                  : QStringLiteral("失败"));
            text(QStringLiteral("td"), ReportFormat::reasonText(f.answer));
            m_xml.writeEndElement();
        }
        m_xml.writeEndElement();
    }

    void svgText(double x, double y, const QString &value, const QString &anchor = {})
    {
        m_xml.writeStartElement(QStringLiteral("text"));
        m_xml.writeAttribute(QStringLiteral("x"), QString::number(x));
        m_xml.writeAttribute(QStringLiteral("y"), QString::number(y));
        // Without an anchor SVG starts the text at x; "end" makes it finish there and "middle"
        // centres it.
        if (!anchor.isEmpty())
            m_xml.writeAttribute(QStringLiteral("text-anchor"), anchor);
        m_xml.writeCharacters(value);
        m_xml.writeEndElement();
    }

    void line(double x1, double y1, double x2, double y2, const QString &stroke)
    {
        m_xml.writeEmptyElement(QStringLiteral("line"));
        m_xml.writeAttribute(QStringLiteral("x1"), QString::number(x1));
        m_xml.writeAttribute(QStringLiteral("y1"), QString::number(y1));
        m_xml.writeAttribute(QStringLiteral("x2"), QString::number(x2));
        m_xml.writeAttribute(QStringLiteral("y2"), QString::number(y2));
        m_xml.writeAttribute(QStringLiteral("stroke"), stroke);
    }

    // SVG paints in document order, so the grid comes first, then the axes, then the data on top
    // of both. ReportChart::place() maps a point of time and count into kPlot, and grid, ticks and
    // lines go through it alike, which keeps them in register.
    void chart(const ReportChart &chart)
    {
        const QString title = ReportFormat::kindTitle(chart.kind());
        m_xml.writeStartElement(QStringLiteral("figure"));
        m_xml.writeStartElement(QStringLiteral("svg"));
        m_xml.writeAttribute(QStringLiteral("xmlns"), QStringLiteral("http://www.w3.org/2000/svg"));
        m_xml.writeAttribute(QStringLiteral("width"), QString::number(kWidth));
        m_xml.writeAttribute(QStringLiteral("height"), QString::number(kHeight));
        m_xml.writeAttribute(
            QStringLiteral("viewBox"), QStringLiteral("0 0 %1 %2").arg(kWidth).arg(kHeight));
        m_xml.writeAttribute(QStringLiteral("font-size"), QStringLiteral("11"));
        m_xml.writeTextElement(QStringLiteral("title"), title);
        for (const qint64 tick : chart.countTicks()) {
            // The 0 for the time is a filler, as only the y is used; the time ticks below do the
            // reverse.
            const double y = chart.place(QPointF(0, double(tick)), kPlot).y();
            line(kPlot.left(), y, kPlot.right(), y, QStringLiteral("#ddd"));
            // The label ends 6 units left of the axis, and its baseline is lowered by 4 so that
            // the 11-unit text looks centred on the grid line.
            svgText(kPlot.left() - 6, y + 4, QString::number(tick), QStringLiteral("end"));
        }
        line(kPlot.left(), kPlot.top(), kPlot.left(), kPlot.bottom(), QStringLiteral("#444"));
        line(kPlot.left(), kPlot.bottom(), kPlot.right(), kPlot.bottom(), QStringLiteral("#444"));
        for (const qint64 ms : chart.timeTicks()) {
            const double x = chart.place(QPointF(double(ms), 0), kPlot).x();
            line(x, kPlot.bottom(), x, kPlot.bottom() + 4, QStringLiteral("#444"));
            svgText(x, kPlot.bottom() + 18,
                QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("MM-dd HH:mm")),
                QStringLiteral("middle"));
        }
        for (qsizetype i = 0; i < chart.lines().size(); ++i) {
            const ReportChart::Line &l = chart.lines().at(i);
            const QString colour = ReportChart::colour(int(i));
            QStringList points;
            for (const QPointF &p : l.points) {
                const QPointF at = chart.place(p, kPlot);
                // One decimal is kept, as in "120.0,88.5". arg() with %1 writes a decimal point in
                // any locale, so the comma separates nothing but x and y.
                points << QStringLiteral("%1,%2").arg(at.x(), 0, 'f', 1).arg(at.y(), 0, 'f', 1);
            }
            m_xml.writeEmptyElement(QStringLiteral("polyline"));
            m_xml.writeAttribute(QStringLiteral("fill"), QStringLiteral("none"));
            m_xml.writeAttribute(QStringLiteral("stroke"), colour);
            m_xml.writeAttribute(QStringLiteral("stroke-width"), QStringLiteral("2"));
            m_xml.writeAttribute(QStringLiteral("points"), points.join(QLatin1Char(' ')));
            // The markers reuse the rounded text of the polyline and so sit exactly on its
            // corners. They also make a site with a single point visible, since a polyline of one
            // point draws nothing.
            for (const QString &p : points) {
                m_xml.writeEmptyElement(QStringLiteral("circle"));
                m_xml.writeAttribute(QStringLiteral("cx"), p.section(QLatin1Char(','), 0, 0));
                m_xml.writeAttribute(QStringLiteral("cy"), p.section(QLatin1Char(','), 1, 1));
                m_xml.writeAttribute(QStringLiteral("r"), QStringLiteral("3"));
                m_xml.writeAttribute(QStringLiteral("fill"), colour);
            }
            // The legend puts one site on every 16 units, beginning level with the top of the
            // plot: the third line (i = 2) has its square at x 480, y 48 and its text at x 496
            // with the baseline at 57.
            const double y = kPlot.top() + 16 * double(i);
            m_xml.writeEmptyElement(QStringLiteral("rect"));
            m_xml.writeAttribute(QStringLiteral("x"), QString::number(kPlot.right() + 16));
            m_xml.writeAttribute(QStringLiteral("y"), QString::number(y));
            m_xml.writeAttribute(QStringLiteral("width"), QStringLiteral("10"));
            m_xml.writeAttribute(QStringLiteral("height"), QStringLiteral("10"));
            m_xml.writeAttribute(QStringLiteral("fill"), colour);
            svgText(kPlot.right() + 32, y + 9, l.site);
        }
        m_xml.writeEndElement();
        QString caption = title;
        // The caption tells the reader when the chart does not show every site, and how many are
        // missing.
        if (chart.sitesLeftOut() > 0)
            caption += QStringLiteral("（数值最大的 %1 个网站；另有 %2 个未画出）")
                           .arg(ReportChart::kMaxSites)
                           .arg(chart.sitesLeftOut());
        text(QStringLiteral("figcaption"), caption);
        m_xml.writeEndElement();
    }

    QXmlStreamWriter m_xml;
};

} // namespace

QByteArray HtmlReport::html(const ReportData &data)
{
    QByteArray out;
    Writer(&out).report(data);
    // The writer opens with a line break; the doctype comes first.
    return out.trimmed() + '\n';
}

// QSaveFile writes to a temporary file and replaces path only in commit(), so a failure at any
// step leaves an existing report as it was. error must not be null; it is set only when false is
// returned.
bool HtmlReport::write(const ReportData &data, const QString &path, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(html(data)) < 0 || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}
