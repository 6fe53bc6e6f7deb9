#pragma once

#include "engine/messageposter.h"

class QObject;

// Posts every message as a MessageEvent to one QObject (the result list's receiver).
class ObjectPoster final : public MessagePoster
{
public:
    explicit ObjectPoster(QObject *receiver);
    void postMessage(int message, qint64 wParam, qint64 lParam) override;

private:
    QObject *m_receiver;
};
