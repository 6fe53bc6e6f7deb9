#pragma once

#include "store/sessionlocation.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

class PostgresServer;
class TempConfig;

// A test suite on a real PostgreSQL server: one throw-away server for the suite (starting one
// takes about a second); each test is skipped, saying why, where the server binaries or Qt's
// driver are not installed.
class PostgresTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

    static PostgresServer &server() { return *s_server; }
    // The session's URL, and where it is.
    static QString url(const QString &session, bool withPassword = true);
    static SessionLocation location(const QString &session, bool withPassword = true);
    // A list of count numbered sites and one malformed line, written into the config's folder.
    static QString writeSites(const TempConfig &config, const QByteArray &prefix, int count);
    // Starts the batch program on the config; false when it could not be started.
    static bool startBatch(QProcess &p, const TempConfig &config, const QStringList &args);
    // Answers stored for the session's latest run; -1 when it cannot be read.
    static qint64 storedCellsOf(const QString &session);
    // Rows of the session's run that the worker holds and has not marked done; -1 on failure.
    static qint64 heldRows(const QString &session, const QString &worker);

private:
    static inline std::unique_ptr<PostgresServer> s_server;
    static inline QString s_skip;
    static inline QString s_startError;
};
