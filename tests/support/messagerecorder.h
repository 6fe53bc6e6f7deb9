#pragma once

#include <QList>
#include <QObject>

// A receiver that records every application message posted to it, in order.
class MessageRecorder final : public QObject
{
    Q_OBJECT

public:
    struct Entry
    {
        int message;
        qint64 wParam;
        qint64 lParam;
    };

    using QObject::QObject;

    QList<Entry> entries;
    QList<Entry> of(int message) const;
    int count(int message) const { return static_cast<int>(of(message).size()); }
    void clear() { entries.clear(); }

protected:
    bool event(QEvent *e) override;
};
