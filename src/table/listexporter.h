#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

class ResultModel;

struct ExportOutcome
{
    bool ok = false;
    int lines = 0;
    QString error; // names the path and the reason when ok is false
};

// Exports of the result table. Files are GBK, "\r\n" after every line, no byte-order mark, and
// go through a temporary file: a failed write leaves an earlier file intact.
class ListExporter
{
public:
    // filterItem < 1: every row. Otherwise the number in column filterItem + 1 within
    // [filterMin, filterMax].
    static bool passesFilter(
        const ResultModel &model, int row, int filterItem, int filterMin, int filterMax);

    // urlSet 1: the rows the invalid clean-up keeps; 2: the rows it deletes; otherwise all.
    static ExportOutcome writeUrls(const ResultModel &model, int urlSet, const QString &path);
    static ExportOutcome writeResults(const ResultModel &model, const QString &path, int filterItem,
        int filterMin, int filterMax);
    // The same for only the rows include answers true for (the sites a stopped run has done).
    static ExportOutcome writeResults(const ResultModel &model, const QString &path, int filterItem,
        int filterMin, int filterMax, const std::function<bool(int row)> &include);
    // The rows given, in that order; the site without quotes.
    static ExportOutcome writeSelected(
        const ResultModel &model, const QList<int> &rowsAscending, const QString &path);

    // The address a site opens in the browser; empty unless it is an http or https address.
    static QString siteAddress(const QByteArray &siteGbk);
};
