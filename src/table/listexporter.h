#pragma once

#include "core/fileproblem.h"
#include "core/textencoding.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

class ResultModel;

struct ExportOutcome
{
    bool ok = false;
    int lines = 0;
    FileProblem problem; // CannotWrite with the path and the reason when ok is false
    // Stopped through its progress: no file was written (an earlier one is left as it was).
    bool cancelled = false;
};

struct ListProgress;

// Exports of the result table. Files are GBK without a byte-order mark, or UTF-8 behind one when
// asked, "\r\n" after every line. A regular file goes through a temporary file, so a failed
// write leaves an earlier file intact; a device or a pipe is written directly, never replaced.
// A failure gives the path and the system's reason.
class ListExporter
{
public:
    // filterItem < 1: every row. Otherwise the number in column filterItem + 1 within
    // [filterMin, filterMax].
    static bool passesFilter(
        const ResultModel &model, int row, int filterItem, qint64 filterMin, qint64 filterMax);

    // urlSet 1: the rows the invalid clean-up keeps; 2: the rows it deletes; otherwise all.
    static ExportOutcome writeUrls(const ResultModel &model, int urlSet, const QString &path,
        TextEncoding encoding = TextEncoding::Gbk, ListProgress *progress = nullptr);
    // headerRow puts the column titles (titleLine) first; the line count leaves it out.
    static ExportOutcome writeResults(const ResultModel &model, const QString &path, int filterItem,
        qint64 filterMin, qint64 filterMax, TextEncoding encoding = TextEncoding::Gbk,
        bool headerRow = false);
    // The same for only the rows include answers true for (the sites a stopped run has done).
    // progress, when given, follows the export and can stop it.
    static ExportOutcome writeResults(const ResultModel &model, const QString &path, int filterItem,
        qint64 filterMin, qint64 filterMax, const std::function<bool(int row)> &include,
        TextEncoding encoding = TextEncoding::Gbk, bool headerRow = false,
        ListProgress *progress = nullptr);
    // The rows given, in that order; the site quoted only where CSV needs it.
    static ExportOutcome writeSelected(const ResultModel &model, const QList<int> &rowsAscending,
        const QString &path, TextEncoding encoding = TextEncoding::Gbk, bool headerRow = false,
        ListProgress *progress = nullptr);
    // The titles of the site column and the query columns, each in double quotes, in GBK,
    // without the line end.
    static QByteArray titleLine(const ResultModel &model);

    // Lines from a source that knows its end: appendNext appends the next whole line (GBK, its
    // line end included) and answers whether it did; false ends the file. lines is how many.
    // firstLine, when given, goes first (a header row; not counted).
    static ExportOutcome writeLines(const QString &path, TextEncoding encoding,
        const std::function<bool(QByteArray &out)> &appendNext, const QByteArray &firstLine = {});

    // The address a site opens in the browser; empty unless it is an http or https address.
    static QString siteAddress(const QByteArray &siteGbk);
};
