#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// How one query kind asks its service and reads the answer. Texts are GBK byte strings, as the
// pages are compared after conversion; names of hosts are keys of ServiceHosts.
struct ServiceDefinition
{
    enum class Reader {
        Markers, // the count between two markers of the page
        PageRank, // the toolbar reply (PageRank::requestUrl, PageRank::readReply)
        None, // nothing is asked; the count is 0
        Json, // an API's JSON reply: the count at countPointer
    };
    enum class PageEncoding {
        Gbk, // read as it arrives
        Utf8, // UTF-8, converted to GBK
        Auto, // UTF-8 unless the GBK probe text occurs in it
    };
    struct Page
    {
        QByteArray host; // a ServiceHosts key
        QByteArray path; // with {query}, {yahooTrackingToken}, {yahooCnSiteDomain}
        bool operator==(const Page &) const = default;
    };
    // One more pair of texts around the count, for a layout the first pair does not fit.
    struct CountMarkers
    {
        QByteArray start;
        QByteArray end;
        bool outsideScript = false; // the start counts only outside <script> ... </script>
        bool operator==(const CountMarkers &) const = default;
    };

    int kind = 0;
    QString title; // the result column's title
    QString service; // the service's name in status texts
    Reader reader = Reader::Markers;
    Page request;
    bool doubleQuote = true; // the double-quote option applies to the request
    PageEncoding pageEncoding = PageEncoding::Gbk;
    QByteArray gbkProbe;
    QByteArray countStart;
    QByteArray countEnd;
    QList<QByteArray> countRemove; // texts dropped from the value before it is read
    QList<QByteArray> noResult; // a page with one of these and no count is a true 0
    QList<int> blockStatuses; // HTTP statuses that mean the service refused us
    QList<QByteArray> blockPaths; // a redirect to a path starting with one is a refusal
    QList<QByteArray> blockMarkers; // a page with one of these and no count is a refusal
    Page resultPage; // the page the browser opens; no host: none
    // The first pair's start counts only outside <script> ... </script>, where a page's script
    // holds the same words.
    bool countOutsideScript = false;
    // Further pairs, tried in order after countStart and countEnd.
    QList<CountMarkers> moreCounts;
    // A page with one of these and no count: the service sends no results to a client without
    // JavaScript (a refusal of its own).
    QList<QByteArray> scriptMarkers;
    // A page with one of these shows the results of a query other than ours (the service
    // dropped the quotes because nothing matched): a true 0, whatever count it shows.
    QList<QByteArray> otherQueryMarkers;
    // What the request says of its client (latin-1 header values); empty: none of ours.
    QByteArray userAgent;
    QByteArray acceptLanguage;
    bool hasResultPage() const { return !resultPage.host.isEmpty(); }

    // A service that is gone: not asked while its host is the built-in one.
    QString retiredSince; // a date, "2011-11-21"; with the reason, empty: live
    QString retiredReason;
    bool isRetired() const { return !retiredReason.isEmpty(); }

    // An API's answer that is a refusal (a key it does not take, a quota used up): the HTTP
    // status (0: any) and, when pointer is set, the value at that JSON pointer (equals empty:
    // any value there).
    struct ApiError
    {
        enum class Kind { InvalidKey, QuotaUsed };
        int status = 0;
        QString pointer;
        QString equals;
        Kind kind = Kind::InvalidKey;
        bool operator==(const ApiError &) const = default;
    };
    // The request of a "json" reader: the method, header lines and body, templates that may
    // name {query}, {site} and {secret:NAME}; the count at the RFC 6901 pointer of the reply.
    QByteArray method = "GET";
    QList<QByteArray> headers;
    QByteArray body;
    QString countPointer;
    QList<ApiError> apiErrors;

    bool operator==(const ServiceDefinition &) const = default;
};
