/*
 * Forwards each worker message to the stored, unowned receiver through postAppMessage.
 */
#include "engine/objectposter.h"

#include "core/messages.h"

ObjectPoster::ObjectPoster(QObject *receiver)
    : m_receiver(receiver)
{ }

void ObjectPoster::postMessage(int message, qint64 wParam, qint64 lParam)
{
    postAppMessage(m_receiver, message, wParam, lParam);
}
