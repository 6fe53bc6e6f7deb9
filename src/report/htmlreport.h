#pragma once

#include "store/reportdata.h"

#include <QByteArray>
#include <QString>

// The report as one self-contained HTML file: XHTML (so any XML reader takes it), its style in
// the page, a chart per kind of each list as inline SVG; nothing is fetched to show it.
class HtmlReport
{
public:
    static QByteArray html(const ReportData &data);
    // Writes the file through a temporary file beside it; false with *error set.
    static bool write(const ReportData &data, const QString &path, QString *error);
};
