#include "support/messagerecorder.h"

#include "core/messages.h"

QList<MessageRecorder::Entry> MessageRecorder::of(int message) const
{
    QList<Entry> out;
    for (const Entry &e : entries) {
        if (e.message == message)
            out << e;
    }
    return out;
}

bool MessageRecorder::event(QEvent *e)
{
    if (MessageEvent::isAppMessage(e)) {
        const auto *m = static_cast<MessageEvent *>(e);
        entries << Entry {m->message(), m->wParam(), m->lParam()};
        return true;
    }
    return QObject::event(e);
}
