#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class ResultModel;

struct ExportOutcome
{
    bool ok = false;
    int lines = 0;
    QString error; // names the path and the reason when ok is false
};

// Clean-up of the result table and its exports. Files are GBK, "\r\n" after every line, no
// byte-order mark, and go through a temporary file: a failed write leaves an earlier file intact.
class ListExporter
{
public:
    // Deletes every later row whose site equals (byte for byte) an earlier one; returns the
    // number deleted.
    static int cleanDuplicates(ResultModel &model);
    // Deletes the rows marked "格式不正确！" or "用户忽略！"; returns the number deleted.
    static int cleanInvalid(ResultModel &model);
    // filterItem < 1: every row. Otherwise the number in column filterItem + 1 within
    // [filterMin, filterMax].
    static bool passesFilter(
        const ResultModel &model, int row, int filterItem, int filterMin, int filterMax);

    // urlSet 1: rows without the malformed or ignored verdict; 2: rows with it; otherwise all.
    static ExportOutcome writeUrls(const ResultModel &model, int urlSet, const QString &path);
    static ExportOutcome writeResults(const ResultModel &model, const QString &path, int filterItem,
        int filterMin, int filterMax);
    // The rows given, in that order; the site without quotes.
    static ExportOutcome writeSelected(
        const ResultModel &model, const QList<int> &rowsAscending, const QString &path);

    // The address a site opens in the browser; empty unless it is an http or https address.
    static QString siteAddress(const QByteArray &siteGbk);
};
