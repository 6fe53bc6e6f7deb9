#pragma once

#include <QEvent>

// A menu command posted to a window, as the hover button's popup menu sends it to the menu
// owner. id() is the command number.
class CommandEvent final : public QEvent
{
public:
    explicit CommandEvent(int id);

    int id() const { return m_id; }

    // The event type, registered once per process.
    static QEvent::Type eventType();

private:
    int m_id;
};
