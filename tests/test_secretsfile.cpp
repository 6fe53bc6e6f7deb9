/*
 * Checks a secrets file kept beside the configuration: its permissions, what is read back and
 * which problem is reported. A read returns the usable values and describes trouble through its
 * error argument, so the tests look at both. The last test takes secrets from environment
 * variables instead and needs no file.
 */
#include "core/secretsfile.h"
#include "support/tempconfig.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

constexpr auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

TEST(SecretsFile, StoredOwnerOnlyAndReadBack)
{
    TempConfig config;
    const QString path = SecretsFile::pathBeside(config.path());
    EXPECT_EQ(path, config.dir() + QStringLiteral("/secrets"));
    const SecretsFile file(path);
    SecretFileProblem error;
    EXPECT_TRUE(file.read(&error).isEmpty()); // no file: no secrets, no complaint
    EXPECT_TRUE(error.isNone());

    const SecretValues secrets {{QStringLiteral("OPENPAGERANK_KEY"), "k=1 2"},
        {QStringLiteral("GOOGLE_CSE_CX"), "abc:def"}, {QStringLiteral("DROPPED"), ""}};
    ASSERT_TRUE(file.store(secrets, &error)) << error.systemText.toStdString();
    // Qt also reports the current user's rights as separate bits; they are masked out so that the
    // owner, group and other bits are compared.
    EXPECT_EQ(
        QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), ownerOnly);
    // An empty value is not stored. The other values must survive their own "=", space and colon.
    SecretValues expected = secrets;
    expected.remove(QStringLiteral("DROPPED"));
    EXPECT_EQ(file.read(&error), expected);
    EXPECT_TRUE(error.isNone());

    // A value that could end a header line is never kept.
    EXPECT_FALSE(file.store({{QStringLiteral("K"), "a\r\nHost: x"}}, &error));
    EXPECT_EQ(error.kind, SecretFileProblem::Kind::BadSecret);
    EXPECT_EQ(error.name, QStringLiteral("K"));
    // A name that is no name may be a value typed in the wrong field: it is not handed up.
    EXPECT_FALSE(file.store({{QStringLiteral("k-9 secret"), "v"}}, &error));
    EXPECT_EQ(error.name, QStringLiteral("?"));
    // Both refused calls left the earlier file as it was.
    EXPECT_EQ(file.read(&error), expected);

    // No secret left: no file.
    ASSERT_TRUE(file.store({}, &error));
    EXPECT_FALSE(QFile::exists(path));
}

TEST(SecretsFile, AFileOthersMayReadIsNotReadAndBadLinesAreSkipped)
{
    TempConfig config;
    const QString path = config.writeFile(QStringLiteral("secrets"),
        "# keys\nGOOD=v1\nno equals sign\nbad name=v\nEMPTY=\n\nLAST=v=2");
    const SecretsFile file(path);
    // One extra read bit makes the whole file refused, good lines included.
    QFile::setPermissions(path, ownerOnly | QFileDevice::ReadGroup);
    SecretFileProblem error;
    EXPECT_TRUE(file.read(&error).isEmpty());
    EXPECT_EQ(
        error, (SecretFileProblem {SecretFileProblem::Kind::OpenToOthers, path, 0, {}, 0, {}}));

    QFile::setPermissions(path, ownerOnly);
    const SecretValues read = file.read(&error);
    EXPECT_EQ(
        read, (SecretValues {{QStringLiteral("GOOD"), "v1"}, {QStringLiteral("LAST"), "v=2"}}));
    // The last bad line is named: "EMPTY=" has no value.
    EXPECT_EQ(error, (SecretFileProblem {SecretFileProblem::Kind::BadLine, path, 5, {}, 0, {}}));
}

TEST(SecretsFile, TheEnvironmentGivesSecretsByName)
{
    qputenv("REFSCOPE_SECRET_ENV_KEY", "e-1");
    // The hyphen makes this no valid name, so the entry is left out.
    qputenv("REFSCOPE_SECRET_BAD-NAME", "x");
    const SecretValues env = SecretsFile::fromEnvironment();
    EXPECT_EQ(env.value(QStringLiteral("ENV_KEY")), QByteArray("e-1"));
    EXPECT_FALSE(env.contains(QStringLiteral("BAD-NAME")));
    qunsetenv("REFSCOPE_SECRET_ENV_KEY");
    qunsetenv("REFSCOPE_SECRET_BAD-NAME");
}

} // namespace
