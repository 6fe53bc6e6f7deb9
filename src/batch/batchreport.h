#pragma once

#include "batch/batchoptions.h"
#include "store/reportdata.h"

#include <QCoreApplication>
#include <QString>

// --report: the report for clients written from the session, with no run. The session is only
// read, so a window or a batch run may have it open meanwhile.
class BatchReport
{
    Q_DECLARE_TR_FUNCTIONS(BatchReport)

public:
    // The report's file is a PDF: the program needs a QGuiApplication for its fonts.
    static bool needsGui(const BatchOptions &options);
    // Writes the report; the exit status (0, 1 when the file could not be written, 2 when the
    // session or the lists asked for cannot be read).
    static int run(const BatchOptions &options);
    // Why a report could not be made, as the batch says it.
    static QString problemText(ReportData::Problem problem, const ReportData::Request &request);
};
