/*
 * Rebuilds answers from stored numbers; a reason out of range becomes None in unpack but the
 * nearest valid one in fromStored.
 */
#include "core/queryanswer.h"

QueryAnswer QueryAnswer::unpack(Outcome outcome, qint64 packed)
{
    // Reason in the low byte, status above: 103170 is 403 and 2, TimeOut.
    const auto reason = static_cast<quint8>(packed & 0xFF);
    const bool known = reason <= static_cast<quint8>(kLastReason);
    return {outcome, known ? static_cast<Reason>(reason) : Reason::None, int(packed >> 8), 0};
}

QueryAnswer QueryAnswer::fromStored(int outcome, int reason, int httpStatus, qint64 value)
{
    QueryAnswer a;
    a.outcome = static_cast<Outcome>(qBound(0, outcome, static_cast<int>(Outcome::Retired)));
    a.reason = static_cast<Reason>(qBound(0, reason, static_cast<int>(kLastReason)));
    a.httpStatus = httpStatus;
    a.count = a.isCount() ? value : 0;
    return a;
}
