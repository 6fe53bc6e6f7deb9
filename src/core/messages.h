#pragma once

#include <QCoreApplication>
#include <QEvent>

// Application messages. Each is a posted event whose type is the message number; all lie in
// Qt's user range. Posting is thread-safe and keeps the order per receiver.
enum AppMessage : int {
    WM_LOADLIST_REQUEST = 1026,
    WM_LOADLIST = 1027,
    WM_LIST_LOADED = 1028,
    WM_LIST_COUNT = 1029,
    WM_RUN_START = 1030,
    WM_DISPATCH = 1031,
    WM_RUN_DONE = 1032,
    WM_RUN_RESET = 1033,
    WM_THREADS_CHANGED = 1034,
    WM_EXPORTURLS_REQUEST = 1036,
    WM_WORKER_DONE = 1037,
    WM_EXPORTRESULTS_REQUEST = 1038,
    WM_EXPORTURLS = 1039,
    WM_URLS_EXPORTED = 1041,
    WM_CLEANINVALID_REQUEST = 1042,
    WM_CLEANINVALID = 1043,
    WM_INVALID_CLEANED = 1044,
    WM_CLEANDUPS_REQUEST = 1046,
    WM_CLEANDUPS = 1047,
    WM_RESULT_STORED = 1048,
    WM_RUN_STOP = 1049,
    WM_EXPORTRESULTS = 1050,
    WM_RESULTS_EXPORTED = 1051,
    // Result of column c (2..14) is WM_QUERY_RESULT_BASE + c; the base itself is never posted.
    WM_QUERY_RESULT_BASE = 1054,
    WM_QUERY_RESULT_FIRST = WM_QUERY_RESULT_BASE + 2,
    WM_QUERY_RESULT_LAST = WM_QUERY_RESULT_BASE + 14,
};

// wParam of a query result whose page could not be fetched: outside the 32-bit count range.
constexpr qint64 kQueryFailed = qint64(1) << 32;

// The one event class of the protocol. lParam is 64-bit because it carries row ids.
class MessageEvent final : public QEvent
{
public:
    MessageEvent(int message, qint64 wParam, qint64 lParam)
        : QEvent(static_cast<QEvent::Type>(message))
        , m_wParam(wParam)
        , m_lParam(lParam)
    { }
    int message() const { return static_cast<int>(type()); }
    qint64 wParam() const { return m_wParam; }
    qint64 lParam() const { return m_lParam; }

    static bool isAppMessage(const QEvent *e)
    {
        const int t = static_cast<int>(e->type());
        return t >= WM_LOADLIST_REQUEST && t <= WM_QUERY_RESULT_LAST
            && dynamic_cast<const MessageEvent *>(e) != nullptr;
    }

private:
    qint64 m_wParam;
    qint64 m_lParam;
};

// Posts a message; a null receiver posts nothing (like a window that does not exist).
inline void postAppMessage(QObject *receiver, int message, qint64 wParam = 0, qint64 lParam = 0)
{
    if (receiver)
        QCoreApplication::postEvent(receiver, new MessageEvent(message, wParam, lParam));
}
