/*
 * Sends change alerts as one D-Bus call to the session's notification service. shouldNotify()
 * decides whether to speak, title() and body() word the message, and notify() delivers it; nothing
 * is kept between calls.
 */
#include "gui/desktopnotifier.h"

#include "gui/alerttext.h"
#include "run/alertmessage.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QVariantMap>

namespace {

constexpr int kBodyLines = 5;

} // namespace

bool DesktopNotifier::shouldNotify(bool windowActive, int changes)
{
    return !windowActive && changes > 0;
}

QString DesktopNotifier::title(int changes)
{
    return QCoreApplication::translate("DesktopNotifier", "refscope：%1 处变化").arg(changes);
}

QString DesktopNotifier::body(const QList<AlertChange> &changes)
{
    QStringList lines;
    // Seven changes give five lines and then one that says 2 more; exactly five give no extra
    // line.
    for (int i = 0; i < changes.size() && i < kBodyLines; ++i)
        lines << AlertText::line(changes.at(i));
    if (changes.size() > kBodyLines)
        lines << QCoreApplication::translate("DesktopNotifier", "……另有 %1 处")
                     .arg(changes.size() - kBodyLines);
    return lines.join(QLatin1Char('\n'));
}

bool DesktopNotifier::notify(const QString &title, const QString &body)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusInterface service(QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), bus);
    if (!service.isValid())
        return false;
    // The Notify signature needs an unsigned id and a signed timeout, hence the explicit types. Id
    // 0 replaces no earlier notification and -1 leaves the display time to the service.
    const QDBusReply<uint> reply
        = service.call(QStringLiteral("Notify"), QStringLiteral("refscope"), uint(0),
            QStringLiteral("refscope"), title, body, QStringList(), QVariantMap(), int(-1));
    return reply.isValid();
}
