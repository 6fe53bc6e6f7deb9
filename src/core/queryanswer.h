#pragma once

#include <QString>
#include <QtGlobal>

// What one question about a site got: a count (a true zero included), or why there is none.
// Failed means we could not get a usable page; blocked means the service refused us; retired
// means the service is gone and was not asked.
struct QueryAnswer
{
    // Sessions keep outcomes as numbers: new ones go at the end.
    enum class Outcome : quint8 { Count, Failed, Blocked, Retired };
    enum class Reason : quint8 {
        None,
        Unreachable,
        TimeOut,
        HttpStatus,
        TooLarge,
        PageNotRecognised,
        VerificationPage,
        ServicePaused, // refused too often in a row: not asked again in this run
        Certificate, // the server's certificate is not signed by a trusted authority
        ScriptRequired, // the service sends no results to a client without JavaScript
        ServiceRetired, // the service is gone; its definition says why
        InvalidKey, // the API refused the key
        QuotaUsed, // the API key's quota is used up
        MissingKey, // a key the request needs is not set
    };
    // New reasons go at the end: sessions keep them as numbers.
    static constexpr Reason kLastReason = Reason::MissingKey;

    Outcome outcome = Outcome::Count;
    Reason reason = Reason::None;
    int httpStatus = 0;
    qint64 count = 0;

    static QueryAnswer value(qint64 count) { return {Outcome::Count, Reason::None, 0, count}; }
    static QueryAnswer failed(Reason reason, int httpStatus = 0)
    {
        return {Outcome::Failed, reason, httpStatus, 0};
    }
    static QueryAnswer blocked(Reason reason, int httpStatus = 0)
    {
        return {Outcome::Blocked, reason, httpStatus, 0};
    }

    static QueryAnswer retired() { return {Outcome::Retired, Reason::ServiceRetired, 0, 0}; }

    bool isCount() const { return outcome == Outcome::Count; }

    // The reason and status in one number, as the table keeps it in place of a count.
    qint64 packedReason() const { return qint64(httpStatus) << 8 | static_cast<quint8>(reason); }
    static QueryAnswer unpack(Outcome outcome, qint64 packed);
    // An answer as a session keeps it, its numbers read back into range.
    static QueryAnswer fromStored(int outcome, int reason, int httpStatus, qint64 value);

    bool operator==(const QueryAnswer &other) const = default;
};
