#pragma once

#include "store/reportdata.h"

#include <QString>

// The report as a PDF (Qt's PDF writer, A4, in a CJK font so Chinese site names show): per list
// the latest counts and changes, then the failed and refused cells, then two charts a page. Needs
// a QGuiApplication (the offscreen platform will do) for its fonts.
class PdfReport
{
public:
    // The family the report is set in, when the system has it.
    static QString fontFamily();
    // Writes the file; the number of pages, or 0 with *error set.
    static int write(const ReportData &data, const QString &path, QString *error);
};
