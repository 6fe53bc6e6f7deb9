/*
 * Carries a command number in a Qt event whose type is registered on first use.
 */
#include "gui/commandevent.h"

CommandEvent::CommandEvent(int id)
    : QEvent(eventType())
    , m_id(id)
{ }

QEvent::Type CommandEvent::eventType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}
