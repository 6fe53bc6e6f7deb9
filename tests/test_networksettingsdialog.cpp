#include "core/settingsstore.h"
#include "gui/networksettingsdialog.h"
#include "run/runsettings.h"
#include "support/qtprinters.h"
#include "support/qtrygtest.h"
#include "support/recordingprompter.h"
#include "support/tempconfig.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Mode = ProxyRotation::Mode;

const char *const kRadios[]
    = {"proxyNoneRadio", "proxySystemRadio", "proxyOneRadio", "proxyListRadio"};

const char *radioOf(Mode mode)
{
    switch (mode) {
    case Mode::None:
        return "proxyNoneRadio";
    case Mode::System:
        return "proxySystemRadio";
    case Mode::One:
        return "proxyOneRadio";
    case Mode::List:
        return "proxyListRadio";
    }
    return nullptr;
}

class NetworkSettingsDialogTest : public ::testing::Test
{
protected:
    NetworkSettingsDialog &open()
    {
        dialog.reset();
        store = std::make_unique<SettingsStore>();
        store->open();
        dialog = std::make_unique<NetworkSettingsDialog>(settings, *store);
        dialog->open();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return *dialog;
    }

    template<typename T = QWidget>
    T *ctl(const char *id) const
    {
        T *w = dialog->findChild<T *>(QString::fromLatin1(id));
        EXPECT_NE(w, nullptr) << id;
        return w;
    }
    QLineEdit *edit(const char *id) const { return ctl<QLineEdit>(id); }
    void click(const char *id) { QTest::mouseClick(ctl(id), Qt::LeftButton); }
    // On its circle: a radio button spans the row, but only its circle and text take a click.
    void choose(Mode mode)
    {
        QWidget *radio = ctl(radioOf(mode));
        QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
    }
    QString problem() const
    {
        const QLabel *label = ctl<QLabel>("proxyProblemLabel");
        return label->isVisible() ? label->text() : QString();
    }
    QVariant stored(const char *key) const
    {
        return QSettings(config.path(), QSettings::IniFormat).value(QString::fromLatin1(key));
    }
    QString passwordPath() const { return config.dir() + QStringLiteral("/proxy-password"); }

    TempConfig config;
    RecordingPrompter prompter;
    RunSettings settings;
    std::unique_ptr<SettingsStore> store;
    std::unique_ptr<NetworkSettingsDialog> dialog;
};

TEST_F(NetworkSettingsDialogTest, ShowsTheSettingsAndEnablesWhatTheChosenModeUses)
{
    settings.proxyMode = Mode::One;
    settings.proxyUrl = QStringLiteral("http://alice@127.0.0.1:3128");
    settings.proxyPassword = QStringLiteral("s3cret");
    settings.proxyListFile = QStringLiteral("/srv/proxies.txt");
    open();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("网络设置"));
    EXPECT_TRUE(dialog->isModal());
    const QStringList texts {QStringLiteral("不使用代理"), QStringLiteral("使用系统代理"),
        QStringLiteral("使用以下代理"), QStringLiteral("使用代理列表")};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(ctl<QRadioButton>(kRadios[i])->text(), texts[i]);
    EXPECT_TRUE(ctl<QRadioButton>("proxyOneRadio")->isChecked());
    EXPECT_EQ(edit("proxyUrlEdit")->text(), QStringLiteral("http://alice@127.0.0.1:3128"));
    EXPECT_EQ(edit("proxyPasswordEdit")->text(), QStringLiteral("s3cret"));
    EXPECT_EQ(edit("proxyPasswordEdit")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(edit("proxyListFileEdit")->text(), QStringLiteral("/srv/proxies.txt"));
    EXPECT_EQ(ctl<QPushButton>("okButton")->text(), QStringLiteral("确定"));
    EXPECT_EQ(ctl<QPushButton>("cancelButton")->text(), QStringLiteral("取消"));

    const struct
    {
        Mode mode;
        bool url, list;
    } cases[] = {
        {Mode::None, false, false},
        {Mode::List, false, true},
        {Mode::System, false, false},
        {Mode::One, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(radioOf(c.mode));
        choose(c.mode);
        EXPECT_TRUE(ctl<QRadioButton>(radioOf(c.mode))->isChecked());
        EXPECT_EQ(edit("proxyUrlEdit")->isEnabled(), c.url);
        EXPECT_EQ(edit("proxyPasswordEdit")->isEnabled(), c.url);
        EXPECT_EQ(edit("proxyListFileEdit")->isEnabled(), c.list);
        EXPECT_EQ(ctl("proxyListBrowseButton")->isEnabled(), c.list);
    }
}

// Tab walks the dialog top to bottom, and every edit shows its whole hint.
TEST_F(NetworkSettingsDialogTest, TabGoesDownTheDialogAndTheHintsFit)
{
    settings.proxyMode = Mode::One;
    open();
    const char *const order[] = {"proxyOneRadio", "proxyUrlEdit", "proxyPasswordEdit", "caFileEdit",
        "caFileBrowseButton", "okButton", "cancelButton"};
    // The other modes' buttons are reached by the arrow keys, and the list's edit and button
    // are off in this mode: Tab skips them.
    ctl(order[0])->setFocus();
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), ctl(order[0]), 2000);
    for (size_t i = 1; i < std::size(order); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), ctl(order[i])) << order[i];
    }
    for (const char *id : {"proxyUrlEdit", "proxyListFileEdit", "caFileEdit"}) {
        QLineEdit *e = edit(id);
        EXPECT_GT(e->width(), e->fontMetrics().horizontalAdvance(e->placeholderText())) << id;
    }
}

TEST_F(NetworkSettingsDialogTest, OkWritesTheRunSettingsAndTheStore)
{
    const QString list = config.writeFile(QStringLiteral("proxies.txt"), "127.0.0.1:3128\n");
    const struct
    {
        const char *name;
        Mode mode;
        QString url, password;
        QString proxyUrl, proxyPassword; // as the settings take them
    } cases[] = {
        {"none", Mode::None, {}, {}, {}, {}},
        {"system", Mode::System, {}, {}, {}, {}},
        {"host and port", Mode::One, QStringLiteral(" 127.0.0.1:3128 "), {},
            QStringLiteral("http://127.0.0.1:3128"), {}},
        {"password in the URL", Mode::One, QStringLiteral("socks5://bob:inurl@127.0.0.1:1080"), {},
            QStringLiteral("socks5://bob@127.0.0.1:1080"), QStringLiteral("inurl")},
        {"password typed", Mode::One, QStringLiteral("http://bob:inurl@127.0.0.1:3128"),
            QStringLiteral("typed"), QStringLiteral("http://bob@127.0.0.1:3128"),
            QStringLiteral("typed")},
        {"a list", Mode::List, {}, {}, {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(config.path());
        QFile::remove(passwordPath());
        open();
        choose(c.mode);
        edit("proxyUrlEdit")->setText(c.url);
        edit("proxyPasswordEdit")->setText(c.password);
        if (c.mode == Mode::List) {
            prompter.queueOpenFileName(list);
            click("proxyListBrowseButton");
            EXPECT_EQ(edit("proxyListFileEdit")->text(), list);
        }
        click("okButton");
        EXPECT_EQ(problem(), QString());
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), QDialog::Accepted);

        EXPECT_EQ(settings.proxyMode, c.mode);
        EXPECT_EQ(settings.proxyUrl, c.proxyUrl);
        EXPECT_EQ(settings.proxyPassword, c.proxyPassword);
        EXPECT_EQ(stored("proxymode").toInt(), static_cast<int>(c.mode));
        EXPECT_EQ(stored("proxyurl").toString(), c.proxyUrl);
        EXPECT_EQ(stored("proxylist").toString(), c.mode == Mode::List ? list : QString());
        EXPECT_FALSE(TempConfig::readFile(config.path()).contains("inurl"));
        EXPECT_FALSE(TempConfig::readFile(config.path()).contains("typed"));
        EXPECT_EQ(QFile::exists(passwordPath()), !c.proxyPassword.isEmpty());

        // What the settings file now holds is what a later start reads.
        SettingsStore store;
        store.open();
        RunSettings reloaded;
        reloaded.load(store);
        EXPECT_EQ(reloaded.proxyUrl, c.proxyUrl);
        EXPECT_EQ(reloaded.proxyPassword, c.proxyPassword);
    }
    // The browse asked for a text file.
    ASSERT_EQ(prompter.fileChoices.size(), 1);
    EXPECT_EQ(prompter.fileChoices[0].kind, RecordingPrompter::FileChoice::Kind::Open);
    EXPECT_EQ(prompter.fileChoices[0].owner, dialog.get());
}

TEST_F(NetworkSettingsDialogTest, WhatCannotBeUsedIsToldInTheDialogWhichStaysOpen)
{
    const QString bad = config.writeFile(
        QStringLiteral("bad.txt"), "127.0.0.1:3128\n\nsocks5://carol:hunter2@127.0.0.1\n");
    const QString missing = config.dir() + QStringLiteral("/none.txt");
    const struct
    {
        const char *name;
        Mode mode;
        QString url, password, listFile;
        QString problem;
    } cases[] = {
        {"no URL", Mode::One, QStringLiteral("  "), {}, {}, QStringLiteral("请填写代理地址。")},
        {"bad scheme", Mode::One, QStringLiteral("ftp://carol:hunter2@127.0.0.1:21"), {}, {},
            QStringLiteral("代理地址无效: ftp://carol@127.0.0.1:21：协议“ftp”不是 http、https、"
                           "socks5 或 socks5h")},
        {"no port", Mode::One, QStringLiteral("127.0.0.1"), {}, {},
            QStringLiteral("代理地址无效: 127.0.0.1：缺少端口（主机:端口）")},
        {"bad port", Mode::One, QStringLiteral("127.0.0.1:99999"), {}, {},
            QStringLiteral("代理地址无效: 127.0.0.1:99999：“99999”不是 1 到 65535 之间的端口")},
        {"a password without a user", Mode::One, QStringLiteral("127.0.0.1:3128"),
            QStringLiteral("hunter2"), {},
            QStringLiteral("填写了密码时，代理地址须含用户名，如 http://用户名@主机:端口。")},
        {"no list", Mode::List, {}, {}, {}, QStringLiteral("请选择代理列表文件。")},
        {"a list that is not there", Mode::List, {}, {}, missing,
            QStringLiteral("代理列表文件无法使用: 无法读取 ") + missing + QStringLiteral("：")},
        {"a bad line", Mode::List, {}, {}, bad,
            QStringLiteral("代理列表文件无法使用: ") + bad
                + QStringLiteral(" 第 3 行：socks5://carol:***@127.0.0.1：缺少端口（主机:端口）")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        open();
        choose(c.mode);
        edit("proxyUrlEdit")->setText(c.url);
        edit("proxyPasswordEdit")->setText(c.password);
        edit("proxyListFileEdit")->setText(c.listFile);
        click("okButton");
        // The whole text, but for the system's words on a file that cannot be read.
        EXPECT_TRUE(problem().startsWith(c.problem)) << problem().toStdString();
        EXPECT_FALSE(problem().contains(QLatin1String("hunter2")));
        // Our own words are Chinese; only the system's words on a file may not be.
        for (const char *english : {"the ", "is not", "no port", "cannot"})
            EXPECT_FALSE(problem().contains(QLatin1String(english))) << english;
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(settings.proxyMode, Mode::System);
        EXPECT_TRUE(settings.proxyUrl.isEmpty());
        EXPECT_FALSE(QFile::exists(config.path()));
        EXPECT_TRUE(prompter.boxes.isEmpty());
    }

    // Mended, the same dialog takes it.
    edit("proxyListFileEdit")
        ->setText(config.writeFile(QStringLiteral("good.txt"), "h.example:1\n"));
    click("okButton");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(settings.proxyMode, Mode::List);
}

// The CA file, whatever the proxy: shown, checked at OK, written; empty means the system's.
TEST_F(NetworkSettingsDialogTest, OkChecksAndWritesTheCaFile)
{
    const QString ca = config.writeFile(
        QStringLiteral("ca.pem"), "-----BEGIN CERTIFICATE-----\nMIIB\n-----END CERTIFICATE-----\n");
    const QString notCa = config.writeFile(QStringLiteral("notes.txt"), "hello\n");
    const QString missing = config.dir() + QStringLiteral("/none.pem");
    settings.caFile = missing;
    open();
    EXPECT_EQ(edit("caFileEdit")->text(), missing);

    const struct
    {
        const char *name;
        QString caFile;
        QString problem;
    } refused[] = {
        {"not there", missing,
            QStringLiteral("CA 证书文件无法使用: 无法读取 ") + missing + QStringLiteral("：")},
        {"a folder", config.dir(),
            QStringLiteral("CA 证书文件无法使用: ") + config.dir()
                + QStringLiteral(" 是一个文件夹")},
        {"no certificate", notCa,
            QStringLiteral("CA 证书文件无法使用: ") + notCa
                + QStringLiteral(" 中没有 PEM 格式的证书")},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.name);
        edit("caFileEdit")->setText(c.caFile);
        click("okButton");
        EXPECT_TRUE(problem().startsWith(c.problem)) << problem().toStdString();
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_FALSE(QFile::exists(config.path()));
    }

    prompter.queueOpenFileName(ca);
    click("caFileBrowseButton");
    EXPECT_EQ(edit("caFileEdit")->text(), ca);
    click("okButton");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(settings.caFile, ca);
    EXPECT_EQ(stored("cafile").toString(), ca);
    EXPECT_EQ(settings.proxyMode, Mode::System) << "the proxy as it was";

    // Emptied: libcurl's bundle again.
    open();
    edit("caFileEdit")->clear();
    click("okButton");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(settings.caFile.isEmpty());
    EXPECT_EQ(stored("cafile").toString(), QString());
}

TEST_F(NetworkSettingsDialogTest, CancelChangesNothing)
{
    open();
    choose(Mode::One);
    edit("proxyUrlEdit")->setText(QStringLiteral("127.0.0.1:3128"));
    edit("proxyPasswordEdit")->setText(QStringLiteral("pw"));
    click("cancelButton");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(settings.proxyMode, Mode::System);
    EXPECT_TRUE(settings.proxyUrl.isEmpty());
    EXPECT_TRUE(settings.proxyPassword.isEmpty());
    EXPECT_FALSE(QFile::exists(config.path()));
    EXPECT_FALSE(QFile::exists(passwordPath()));
}

TEST(NetworkSettingsSummary, ShowsTheProxyButNeverItsPassword)
{
    RunSettings s;
    const struct
    {
        Mode mode;
        QString url, password;
        QString summary;
    } cases[] = {
        {Mode::None, {}, {}, QStringLiteral("不使用代理")},
        {Mode::System, {}, {}, QStringLiteral("使用系统代理")},
        {Mode::One, QStringLiteral("http://alice@127.0.0.1:3128"), QStringLiteral("s3cret"),
            QStringLiteral("使用代理 http://alice:***@127.0.0.1:3128")},
        {Mode::One, QStringLiteral("http://alice:s3cret@127.0.0.1"), {},
            QStringLiteral("使用代理 http://alice:***@127.0.0.1")},
        {Mode::List, {}, {}, QStringLiteral("使用代理列表 /srv/p.txt")},
    };
    s.proxyListFile = QStringLiteral("/srv/p.txt");
    for (const auto &c : cases) {
        s.proxyMode = c.mode;
        s.proxyUrl = c.url;
        s.proxyPassword = c.password;
        EXPECT_EQ(NetworkSettingsDialog::summary(s), c.summary);
    }
}

} // namespace
