#include "core/gbk.h"
#include "core/messages.h"
#include "core/querykind.h"
#include "core/settingsstore.h"
#include "gui/commandevent.h"
#include "gui/controlpanel.h"
#include "gui/hoverbutton.h"
#include "run/runcontrol.h"
#include "run/runsettings.h"
#include "support/qtprinters.h"
#include "support/recordingprompter.h"
#include "support/tempconfig.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <tuple>

namespace {

using Msg = std::tuple<int, qint64, qint64>;

// A frame that only records what is posted to it.
class MessageSink : public QObject
{
public:
    QList<Msg> take()
    {
        QCoreApplication::sendPostedEvents(this);
        return std::exchange(m_messages, {});
    }

protected:
    bool event(QEvent *e) override
    {
        if (MessageEvent::isAppMessage(e)) {
            const auto *m = static_cast<MessageEvent *>(e);
            m_messages.append({m->message(), m->wParam(), m->lParam()});
            return true;
        }
        return QObject::event(e);
    }

private:
    QList<Msg> m_messages;
};

QString upperFirst(QString s)
{
    s[0] = s[0].toUpper();
    return s;
}

class RunParamDlgTest : public ::testing::Test
{
protected:
    void SetUp() override { runControl.setFrame(&frame); }

    ControlPanel &open()
    {
        panel = std::make_unique<ControlPanel>(settings, runControl, &frame);
        panel->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
        panel->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(panel.get()));
        return *panel;
    }
    void close() { panel.reset(); }

    template<typename T = QWidget>
    T *ctl(int id)
    {
        T *w = panel->findChild<T *>(QStringLiteral("ctl%1").arg(id));
        EXPECT_NE(w, nullptr) << id;
        return w;
    }
    QLineEdit *edit(int id) { return ctl<QLineEdit>(id); }
    QCheckBox *box(int id) { return ctl<QCheckBox>(id); }
    QPushButton *button(int id) { return ctl<QPushButton>(id); }
    void type(int id, const QString &text) { edit(id)->setText(text); }
    void click(int id) { QTest::mouseClick(ctl(id), Qt::LeftButton); }
    QString focusName()
    {
        QWidget *w = QApplication::focusWidget();
        return w ? w->objectName() : QString();
    }
    QVariant stored(const char *key)
    {
        return QSettings(config.path(), QSettings::IniFormat).value(QString::fromLatin1(key));
    }

    TempConfig config;
    RecordingPrompter prompter;
    RunSettings settings;
    RunControl runControl {settings};
    MessageSink frame;
    std::unique_ptr<ControlPanel> panel;
};

TEST_F(RunParamDlgTest, ControlsSitWhereTheTemplatePutsThem)
{
    open();
    const QFont font = panel->font();
    EXPECT_EQ(font.pointSize(), 9);
    // SimSun where it is installed, else an installed font that has the panel's characters.
    EXPECT_TRUE(QFontDatabase::families().contains(font.family())) << font.family().toStdString();
    EXPECT_TRUE(QFontMetrics(font).inFontUcs4(U'网')) << font.family().toStdString();
    if (!QFontDatabase::families().contains(QStringLiteral("宋体"))
        && !QFontDatabase::families().contains(QStringLiteral("SimSun"))) {
        EXPECT_TRUE(font.family().contains(QLatin1String("CJK"))) << font.family().toStdString();
    }

    const QFontMetrics fm(font);
    // The template font's cell: half an ideograph across, the em height down.
    const double baseX = qRound(fm.horizontalAdvance(QStringLiteral("网")) / 2.0);
    const double baseY = QFontInfo(font).pixelSize();
    auto px = [&](int x, int y, int w, int h) {
        const int l = qRound(x * baseX / 4);
        const int t = qRound(y * baseY / 8);
        return QRect(l, t, qRound((x + w) * baseX / 4) - l, qRound((y + h) * baseY / 8) - t);
    };

    const struct
    {
        int id;
        const char *type;
        int x, y, w, h;
        QString text;
    } cases[] = {
        {1016, "QLabel", 21, 33, 37, 8, QStringLiteral("网址文件:")},
        {1009, "QLineEdit", 60, 31, 127, 14, {}},
        {1004, "QPushButton", 189, 31, 16, 14, QStringLiteral("...")},
        {1018, "QLineEdit", 60, 48, 145, 14, {}},
        {1006, "QLineEdit", 60, 65, 22, 14, {}},
        {1007, "QLineEdit", 101, 65, 22, 14, {}},
        {1015, "QLineEdit", 60, 82, 64, 14, {}},
        {1017, "QLineEdit", 60, 99, 64, 14, {}},
        {1034, "QCheckBox", 60, 118, 64, 10, QStringLiteral("补全www.前缀")},
        {1041, "QCheckBox", 135, 118, 40, 10, QStringLiteral("双引号")},
        {1027, "QCheckBox", 21, 143, 40, 10, QStringLiteral("google")},
        {1028, "QCheckBox", 89, 143, 48, 10, QStringLiteral("百度外链")},
        {1029, "QCheckBox", 153, 143, 48, 10, QueryKinds::item(3)},
        {1030, "QCheckBox", 21, 159, 52, 10, QStringLiteral("sogou.com")},
        {1031, "QCheckBox", 89, 159, 52, 10, upperFirst(QueryKinds::item(5))},
        {1032, "QCheckBox", 153, 159, 24, 10, QStringLiteral("PR")},
        {1033, "QCheckBox", 21, 175, 48, 10, QStringLiteral("百度反链")},
        {1042, "QCheckBox", 89, 175, 68, 10, QStringLiteral("SEOCHINAZ反链")},
        {1036, "QCheckBox", 21, 198, 72, 10, upperFirst(QueryKinds::item(8))},
        {1037, "QCheckBox", 115, 198, 88, 10, upperFirst(QueryKinds::item(9))},
        {1038, "QCheckBox", 21, 213, 72, 10, upperFirst(QueryKinds::item(10))},
        {1039, "QCheckBox", 115, 213, 68, 10, upperFirst(QueryKinds::item(11))},
        {1040, "QCheckBox", 21, 228, 84, 10, upperFirst(QueryKinds::item(12))},
        {1010, "QPushButton", 60, 271, 50, 14, QStringLiteral("导入网址")},
        {1003, "QPushButton", 115, 271, 50, 14, QStringLiteral("开始查询")},
        {1005, "QPushButton", 170, 271, 50, 14, QStringLiteral("暂停")},
        {1002, "HoverButton", 170, 290, 50, 14, QStringLiteral("[ 更多操作 ]")},
        {1008, "QLineEdit", 60, 359, 33, 14, {}},
        {1011, "QLineEdit", 107, 359, 33, 14, {}},
    };
    for (const auto &c : cases) {
        QWidget *w = ctl(c.id);
        ASSERT_NE(w, nullptr);
        EXPECT_STREQ(w->metaObject()->className(), c.type) << c.id;
        const QRect expected = px(c.x, c.y, c.w, c.h);
        if (QByteArray(c.type) == "QCheckBox") {
            // A check box may grow to the right to show its caption, never into a neighbour.
            EXPECT_EQ(w->geometry().topLeft(), expected.topLeft()) << c.id;
            EXPECT_EQ(w->height(), expected.height()) << c.id;
            EXPECT_GE(w->width(), expected.width()) << c.id;
            for (const auto &other : cases) {
                const QRect o = px(other.x, other.y, other.w, other.h);
                if (other.id != c.id && o.left() > expected.left() && o.top() < expected.bottom()
                    && o.bottom() > expected.top()) {
                    EXPECT_LT(w->geometry().right(), o.left()) << c.id << " runs into " << other.id;
                }
            }
            EXPECT_LT(w->geometry().right(), px(6, 7, 214, 248).right()) << c.id;
        } else {
            EXPECT_EQ(w->geometry(), expected) << c.id;
        }
        if (!c.text.isEmpty()) {
            EXPECT_EQ(w->property("text").toString(), c.text) << c.id;
        }
    }
    EXPECT_EQ(QueryKinds::item(4), QStringLiteral("sogou.com"));
    EXPECT_TRUE(upperFirst(QueryKinds::item(8)).startsWith(QLatin1String("News.")));

    // The combo: the template's place and width; its height there includes the open list.
    auto *combo = ctl<QComboBox>(1035);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->geometry().topLeft(), px(60, 341, 81, 64).topLeft());
    EXPECT_EQ(combo->width(), px(60, 341, 81, 64).width());
    EXPECT_FALSE(combo->isEditable());
    ASSERT_EQ(combo->count(), 14);
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(combo->itemText(i), QueryKinds::item(i));
    EXPECT_EQ(combo->itemText(0), QStringLiteral("不过滤"));

    EXPECT_EQ(panel->size(), px(0, 0, 225, 392).size());
    EXPECT_FALSE(button(1005)->isEnabled());
    EXPECT_EQ(button(1005)->text(), QStringLiteral("暂停"));
}

TEST_F(RunParamDlgTest, DigitEditsTakeDigitsOnlyAndCountEditsTakeAnything)
{
    open();
    for (int id : {1006, 1007, 1008, 1011, 1015, 1017}) {
        QLineEdit *e = edit(id);
        EXPECT_EQ(e->alignment() & Qt::AlignHCenter, Qt::AlignHCenter) << id;
        e->clear();
        e->setFocus();
        QTest::keyClicks(e, QStringLiteral("-1a2"));
        const bool digitsOnly = id != 1015 && id != 1017;
        EXPECT_EQ(e->text(), digitsOnly ? QStringLiteral("12") : QStringLiteral("-1a2")) << id;
    }
    type(1015, QStringLiteral("  7x"));
    EXPECT_EQ(panel->getItemInt(1015), 7);
    type(1015, QStringLiteral("x7"));
    EXPECT_EQ(panel->getItemInt(1015), 0);
}

TEST_F(RunParamDlgTest, TabVisitsTheControlsInTemplateOrder)
{
    open();
    const int order[]
        = {1009, 1004, 1018, 1006, 1007, 1015, 1017, 1034, 1041, 1027, 1028, 1029, 1030, 1031, 1032,
            1033, 1036, 1037, 1038, 1039, 1040, 1010, 1003, 1005, 1002, 1035, 1008, 1011, 1042};
    button(1005)->setEnabled(true); // a disabled button is skipped by Tab
    ctl(1009)->setFocus();
    ASSERT_EQ(focusName(), QStringLiteral("ctl1009"));
    QStringList visited;
    for (std::size_t i = 0; i < std::size(order); ++i) {
        visited << focusName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QStringList expected;
    for (int id : order)
        expected << QStringLiteral("ctl%1").arg(id);
    EXPECT_EQ(visited, expected);
    EXPECT_EQ(focusName(), QStringLiteral("ctl1009")) << "wraps round";
}

TEST_F(RunParamDlgTest, StartRefusesBadSettings)
{
    const struct
    {
        const char *name;
        const char *threads, *interval, *lmin, *lmax;
        QString text;
        bool warning;
        QString focusAtBox; // the focus while the box is shown
        QString focusAfter;
    } cases[] = {
        {"interval", "5", "-1", "1", "63", QStringLiteral("单次查询间隔时间不能小于0秒。"), false,
            QStringLiteral("ctl1017"), QStringLiteral("ctl1017")},
        {"lengths", "5", "0", "5", "3", QStringLiteral("域名尺寸范围无效！"), true,
            QStringLiteral("ctl1003"), QStringLiteral("ctl1006")},
        {"no threads", "0", "0", "1", "63", QStringLiteral("线程数量至少大于0。"), false,
            QStringLiteral("ctl1015"), QStringLiteral("ctl1015")},
        {"negative threads", "-4", "0", "1", "63", QStringLiteral("线程数量至少大于0。"), false,
            QStringLiteral("ctl1015"), QStringLiteral("ctl1015")},
        {"threads not a number", "abc", "0", "1", "63", QStringLiteral("线程数量至少大于0。"),
            false, QStringLiteral("ctl1015"), QStringLiteral("ctl1015")},
    };
    open();
    QString focusAtBox;
    prompter.onMessageBox = [&](const RecordingPrompter::Box &) { focusAtBox = focusName(); };
    for (const auto &c : cases) {
        prompter.clear();
        type(1015, QString::fromLatin1(c.threads));
        type(1017, QString::fromLatin1(c.interval));
        type(1006, QString::fromLatin1(c.lmin));
        type(1007, QString::fromLatin1(c.lmax));
        ctl(1009)->setFocus();
        click(1003);

        ASSERT_EQ(prompter.boxes.size(), 1) << c.name;
        const auto &b = prompter.boxes[0];
        EXPECT_EQ(b.text, c.text) << c.name;
        EXPECT_EQ(b.owner, panel.get()) << c.name;
        EXPECT_FALSE(b.askCancel) << c.name;
        if (c.warning) {
            EXPECT_EQ(b.icon, Prompter::Icon::Warning) << c.name;
        } else {
            EXPECT_EQ(b.icon, Prompter::Icon::None) << c.name;
            EXPECT_EQ(b.title, QString()) << c.name;
        }
        EXPECT_EQ(focusAtBox, c.focusAtBox) << c.name;
        EXPECT_EQ(focusName(), c.focusAfter) << c.name;
        if (c.focusAfter == QLatin1String("ctl1006")) {
            EXPECT_EQ(edit(1006)->selectedText(), QStringLiteral("5")) << c.name;
        }

        EXPECT_FALSE(runControl.runStarted()) << c.name;
        EXPECT_TRUE(runControl.runState().isEmpty()) << c.name;
        EXPECT_EQ(button(1003)->text(), QStringLiteral("开始查询")) << c.name;
        EXPECT_TRUE(frame.take().isEmpty()) << c.name;
    }
    // What was read before the failing check keeps its new value.
    EXPECT_EQ(settings.lengthMin, 1);
    EXPECT_EQ(settings.intervalSeconds, 0);
}

TEST_F(RunParamDlgTest, ImportNeedsAPathAndUsesTheSettingsAsTheyStand)
{
    open();
    type(1009, QString());
    click(1010);
    ASSERT_EQ(prompter.boxes.size(), 1);
    EXPECT_EQ(prompter.boxes[0].text, QStringLiteral("请指定导入文件路径！"));
    EXPECT_EQ(prompter.boxes[0].icon, Prompter::Icon::Warning);
    EXPECT_EQ(focusName(), QStringLiteral("ctl1009"));
    EXPECT_TRUE(frame.take().isEmpty());
    EXPECT_FALSE(button(1005)->isEnabled());

    prompter.clear();
    const QString path = config.writeFile(QStringLiteral("sites.txt"), "a.com\r\n");
    type(1009, path);
    type(1018, QStringLiteral("NewWords"));
    box(1034)->setChecked(true);
    box(1041)->setChecked(true);
    box(1028)->setChecked(!box(1028)->isChecked());
    const int kind2 = settings.kindEnabled[2];
    click(1010);
    EXPECT_TRUE(prompter.boxes.isEmpty());
    EXPECT_EQ(frame.take(), QList<Msg>({{WM_LOADLIST_REQUEST, 0, 0}}));
    EXPECT_TRUE(button(1005)->isEnabled());
    EXPECT_EQ(settings.urlFilePath, path);
    EXPECT_EQ(settings.withWww, 1);
    EXPECT_EQ(settings.doubleQuote, 1);
    EXPECT_EQ(settings.ignoreText, QByteArray()) << "the ignore words are read at Start";
    EXPECT_EQ(settings.kindEnabled[2], kind2);

    // A list that turns out empty disables Pause again; a count does not.
    postAppMessage(panel.get(), WM_LIST_COUNT, 0, 3);
    QCoreApplication::sendPostedEvents(panel.get());
    EXPECT_TRUE(button(1005)->isEnabled());
    postAppMessage(panel.get(), WM_LIST_COUNT, 0, 0);
    QCoreApplication::sendPostedEvents(panel.get());
    EXPECT_FALSE(button(1005)->isEnabled());
}

TEST_F(RunParamDlgTest, BrowseSetsThePathOnlyWhenConfirmed)
{
    open();
    type(1009, QStringLiteral("/old/sites.txt"));
    settings.urlFilePath = QStringLiteral("/old/sites.txt");
    click(1004); // nothing queued: cancelled
    ASSERT_EQ(prompter.fileChoices.size(), 1);
    EXPECT_EQ(prompter.fileChoices[0].kind, RecordingPrompter::FileChoice::Kind::Open);
    EXPECT_EQ(prompter.fileChoices[0].filter, QStringLiteral("文本文件 (*.txt);;所有文件 (*)"));
    EXPECT_EQ(prompter.fileChoices[0].owner, panel.get());
    EXPECT_EQ(edit(1009)->text(), QStringLiteral("/old/sites.txt"));
    EXPECT_EQ(settings.urlFilePath, QStringLiteral("/old/sites.txt"));

    prompter.queueOpenFileName(QStringLiteral("/new/站点.txt"));
    click(1004);
    EXPECT_EQ(edit(1009)->text(), QStringLiteral("/new/站点.txt"));
    EXPECT_EQ(settings.urlFilePath, QStringLiteral("/new/站点.txt"));
    EXPECT_TRUE(frame.take().isEmpty()) << "nothing is loaded before Import";
}

TEST_F(RunParamDlgTest, MoreMenuCommandsPostTheirRequests)
{
    open();
    auto *more = ctl<HoverButton>(1002);
    ASSERT_NE(more, nullptr);
    QMenu *menu = more->popupMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), QStringLiteral("更多操作"));
    EXPECT_EQ(more->menuOwner(), panel.get());

    QStringList layout;
    for (QAction *a : menu->actions())
        layout << (a->isSeparator() ? QStringLiteral("-")
                                    : a->text() + QLatin1Char(' ') + a->data().toString());
    EXPECT_EQ(layout,
        QStringList({QStringLiteral("清理重复 32786"), QStringLiteral("清理无效 32787"),
            QStringLiteral("-"), QStringLiteral("导出无效网址 32788"),
            QStringLiteral("导出有效网址 32789"), QStringLiteral("导出所有网址 32790"),
            QStringLiteral("-"), QStringLiteral("导出查询结果 32791")}));

    const struct
    {
        int command;
        Msg posted;
    } cases[] = {
        {32786, {WM_CLEANDUPS_REQUEST, 0, 0}},
        {32787, {WM_CLEANINVALID_REQUEST, 0, 0}},
        {32788, {WM_EXPORTURLS_REQUEST, 0, 2}},
        {32789, {WM_EXPORTURLS_REQUEST, 0, 1}},
        {32790, {WM_EXPORTURLS_REQUEST, 0, 0}},
        {32791, {WM_EXPORTRESULTS_REQUEST, 0, 0}},
    };
    for (const auto &c : cases) {
        QCoreApplication::postEvent(panel.get(), new CommandEvent(c.command));
        QCoreApplication::sendPostedEvents(panel.get());
        EXPECT_EQ(frame.take(), QList<Msg>({c.posted})) << c.command;
    }

    // Through the menu itself: the sixth entry counting separators out is "导出所有网址".
    QTimer::singleShot(0, panel.get(), [] {
        QWidget *popup = QApplication::activePopupWidget();
        if (!popup)
            return;
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Return);
    });
    more->click();
    QCoreApplication::sendPostedEvents(panel.get());
    EXPECT_EQ(frame.take(), QList<Msg>({{WM_EXPORTURLS_REQUEST, 0, 0}}));
}

TEST_F(RunParamDlgTest, RunStatesFollowTheButtons)
{
    open();
    type(1015, QStringLiteral("45"));
    type(1009, config.writeFile(QStringLiteral("s.txt"), "a.com\r\n"));
    click(1010);
    ASSERT_TRUE(button(1005)->isEnabled());
    frame.take();

    click(1003);
    EXPECT_EQ(runControl.runState(), QByteArray("RUN"));
    EXPECT_TRUE(runControl.runStarted());
    EXPECT_EQ(settings.threadLimit, 30);
    EXPECT_EQ(settings.threadCount, 45);
    EXPECT_EQ(button(1003)->text(), QStringLiteral("停止查询"));
    EXPECT_EQ(frame.take(), QList<Msg>({{WM_RUN_START, 0, 0}}));

    click(1005);
    EXPECT_EQ(runControl.runState(), QByteArray("PAUSE"));
    EXPECT_EQ(button(1005)->text(), QStringLiteral("继续"));
    click(1005);
    EXPECT_EQ(runControl.runState(), QByteArray("RUN"));
    EXPECT_EQ(button(1005)->text(), QStringLiteral("暂停"));
    EXPECT_EQ(settings.threadLimit, 75);
    click(1005);
    click(1005);
    EXPECT_EQ(settings.threadLimit, 120) << "each Continue adds the thread count";

    // Stop during a pause: the frame's reset disables Pause, which still reads "继续".
    click(1005);
    click(1003);
    EXPECT_EQ(runControl.runState(), QByteArray("STOP"));
    EXPECT_FALSE(runControl.runStarted());
    EXPECT_EQ(button(1003)->text(), QStringLiteral("开始查询"));
    const QList<Msg> stop = frame.take();
    ASSERT_EQ(stop, QList<Msg>({{WM_RUN_STOP, 0, 0}}));
    runControl.handleFrameMessage(MessageEvent(WM_RUN_STOP, 0, 0));
    QCoreApplication::sendPostedEvents(panel.get());
    EXPECT_FALSE(button(1005)->isEnabled());
    EXPECT_EQ(button(1005)->text(), QStringLiteral("继续"));

    // Start again, then the list is cleaned to nothing.
    click(1003);
    EXPECT_EQ(settings.threadLimit, 30) << "the next Start sets the limit again";
    EXPECT_EQ(button(1003)->text(), QStringLiteral("停止查询"));
    postAppMessage(panel.get(), WM_LIST_COUNT, 0, 0);
    QCoreApplication::sendPostedEvents(panel.get());
    EXPECT_FALSE(runControl.runStarted());
    EXPECT_EQ(button(1003)->text(), QStringLiteral("开始查询"));
    EXPECT_EQ(runControl.runState(), QByteArray("RUN")) << "the word stays; the next tick ends";
}

TEST_F(RunParamDlgTest, PauseBeforeAnyStartOnlySetsTheWord)
{
    open();
    type(1009, QStringLiteral("/some/sites.txt"));
    click(1010);
    frame.take();
    click(1005);
    EXPECT_EQ(runControl.runState(), QByteArray("RUN"));
    EXPECT_EQ(button(1005)->text(), QStringLiteral("暂停"));
    EXPECT_FALSE(runControl.runStarted());
    EXPECT_EQ(button(1003)->text(), QStringLiteral("开始查询"));
    EXPECT_TRUE(frame.take().isEmpty());
}

TEST_F(RunParamDlgTest, DoubleQuoteBoxActsAtOnceOtherBoxesAtStart)
{
    open();
    const int before = settings.doubleQuote;
    click(1041);
    EXPECT_EQ(settings.doubleQuote, before ? 0 : 1);
    click(1041);
    EXPECT_EQ(settings.doubleQuote, before);

    const int google = settings.kindEnabled[1];
    const int news = settings.kindEnabled[9];
    click(1027);
    click(1037);
    EXPECT_EQ(settings.kindEnabled[1], google);
    EXPECT_EQ(settings.kindEnabled[9], news);
    click(1003);
    EXPECT_EQ(settings.kindEnabled[1], google ? 0 : 1);
    EXPECT_EQ(settings.kindEnabled[9], news ? 0 : 1);
}

TEST_F(RunParamDlgTest, FirstStartShowsTheDefaults)
{
    open();
    EXPECT_EQ(edit(1015)->text(), QStringLiteral("5"));
    EXPECT_EQ(edit(1017)->text(), QStringLiteral("0"));
    EXPECT_EQ(edit(1006)->text(), QStringLiteral("1"));
    EXPECT_EQ(edit(1007)->text(), QStringLiteral("63"));
    EXPECT_EQ(edit(1008)->text(), QStringLiteral("0"));
    EXPECT_EQ(edit(1011)->text(), QStringLiteral("0"));
    EXPECT_EQ(ctl<QComboBox>(1035)->currentIndex(), 0);
    EXPECT_TRUE(box(1027)->isChecked());
    EXPECT_EQ(settings.threadLimit, 5);
    ASSERT_NE(panel->store(), nullptr);
}

// Values typed into the file by hand: the edits show the file's text, the record gets the ignore
// text lower-cased as the import compares it and the first-start value for a count that is not
// a number.
TEST_F(RunParamDlgTest, HandEditedSettingsShowAsTheFileHoldsThem)
{
    QFile ini(config.path());
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[General]\nkeypass=BBS,Forum\nfilt1=12abc\nfilt2=1,2\nthreadcount=abc\nlmax=1,2\n");
    ini.close();
    open();
    EXPECT_EQ(edit(1018)->text(), QStringLiteral("BBS,Forum"));
    EXPECT_EQ(settings.ignoreText, QByteArray("bbs,forum"));
    EXPECT_EQ(edit(1008)->text(), QStringLiteral("12abc"));
    EXPECT_EQ(edit(1011)->text(), QStringLiteral("1,2"));
    EXPECT_EQ(edit(1015)->text(), QStringLiteral("5"));
    EXPECT_EQ(settings.threadLimit, 5);
    EXPECT_EQ(edit(1007)->text(), QStringLiteral("63"));
    EXPECT_EQ(settings.lengthMax, 63);
}

TEST_F(RunParamDlgTest, SettingsSurviveARestart)
{
    open();
    prompter.queueOpenFileName(QStringLiteral("/data/网址.txt"));
    click(1004);
    type(1009, QStringLiteral("/typed/never-imported.txt"));
    type(1015, QStringLiteral("45"));
    type(1017, QStringLiteral("7"));
    type(1006, QStringLiteral("5"));
    type(1007, QStringLiteral("3"));
    type(1008, QStringLiteral("12"));
    type(1011, QStringLiteral("300"));
    type(1018, QStringLiteral("Casino 博彩"));
    ctl<QComboBox>(1035)->setCurrentIndex(9);
    const QList<int> ticked = {2, 5, 9, 11, 13};
    for (int k = 1; k <= 13; ++k) {
        const int id = k <= 7 ? 1026 + k : (k == 13 ? 1042 : 1036 + (k - 8));
        box(id)->setChecked(ticked.contains(k));
    }
    box(1034)->setChecked(true);
    box(1041)->setChecked(true);
    close();

    EXPECT_EQ(stored("fileurls").toString(), QStringLiteral("/data/网址.txt"));
    EXPECT_EQ(stored("threadcount").toInt(), 45);
    EXPECT_EQ(stored("jgcx").toInt(), 7);
    EXPECT_EQ(stored("lmin").toInt(), 5);
    EXPECT_EQ(stored("lmax").toInt(), 3);
    EXPECT_EQ(stored("keypass").toString(), QStringLiteral("casino 博彩"));
    EXPECT_EQ(stored("filtitem").toInt(), 9);
    const QByteArray ini = TempConfig::readFile(config.path());
    EXPECT_TRUE(ini.contains("filt1=12")) << ini.constData();
    EXPECT_TRUE(ini.contains("filt2=300")) << ini.constData();
    for (int k = 1; k <= 13; ++k) {
        const QString key = SettingsStore::keyName(SettingsStore::kindKey(k));
        EXPECT_EQ(QSettings(config.path(), QSettings::IniFormat).value(key).toInt(),
            ticked.contains(k) ? 1 : 0)
            << key.toStdString();
    }
    EXPECT_EQ(stored("withwww").toInt(), 1);
    EXPECT_EQ(stored("syh").toInt(), 1);

    // A second panel over the same file, with a fresh record.
    RunSettings fresh;
    RunControl freshControl(fresh);
    ControlPanel second(fresh, freshControl, &frame);
    auto text = [&](int id) {
        return second.findChild<QLineEdit *>(QStringLiteral("ctl%1").arg(id))->text();
    };
    auto checked = [&](int id) {
        return second.findChild<QCheckBox *>(QStringLiteral("ctl%1").arg(id))->isChecked();
    };
    EXPECT_EQ(text(1009), QStringLiteral("/data/网址.txt"));
    EXPECT_EQ(text(1015), QStringLiteral("45"));
    EXPECT_EQ(text(1017), QStringLiteral("7"));
    EXPECT_EQ(text(1006), QStringLiteral("5"));
    EXPECT_EQ(text(1007), QStringLiteral("3"));
    EXPECT_EQ(text(1008), QStringLiteral("12"));
    EXPECT_EQ(text(1011), QStringLiteral("300"));
    EXPECT_EQ(text(1018), QStringLiteral("casino 博彩"));
    EXPECT_EQ(second.findChild<QComboBox *>(QStringLiteral("ctl1035"))->currentIndex(), 9);
    EXPECT_TRUE(checked(1028));
    EXPECT_FALSE(checked(1027));
    EXPECT_TRUE(checked(1037));
    EXPECT_TRUE(checked(1039));
    EXPECT_FALSE(checked(1036));
    EXPECT_TRUE(checked(1042));
    EXPECT_TRUE(checked(1034));
    EXPECT_TRUE(checked(1041));

    // The record takes what the store gives: kinds 1 to 7 and the double quote; the news and
    // link kinds, the filter and withWww wait for the next Start or Import.
    EXPECT_EQ(fresh.threadLimit, 45);
    EXPECT_EQ(fresh.intervalSeconds, 7);
    EXPECT_EQ(fresh.lengthMin, 5);
    EXPECT_EQ(fresh.lengthMax, 3);
    EXPECT_EQ(fresh.ignoreText, Gbk::fromUnicode(QStringLiteral("casino 博彩")));
    EXPECT_EQ(fresh.urlFilePath, QStringLiteral("/data/网址.txt"));
    EXPECT_EQ(fresh.kindEnabled[2], 1);
    EXPECT_EQ(fresh.kindEnabled[5], 1);
    EXPECT_EQ(fresh.kindEnabled[1], 0);
    EXPECT_EQ(fresh.kindEnabled[9], 0);
    EXPECT_EQ(fresh.kindEnabled[13], 0);
    EXPECT_EQ(fresh.doubleQuote, 1);
    EXPECT_EQ(fresh.withWww, 0);
    EXPECT_EQ(fresh.filterItem, 0);
    EXPECT_EQ(fresh.filterMin, 0);
}

TEST_F(RunParamDlgTest, BadCountsAreRepairedWhenSaved)
{
    const struct
    {
        const char *threads, *interval;
        int savedThreads, savedInterval;
    } cases[] = {
        {"0", "-1", 1, 0},
        {"-3", "2", 1, 2},
        {"abc", "x", 1, 0},
        {"120", "0", 120, 0},
    };
    for (const auto &c : cases) {
        open();
        type(1015, QString::fromLatin1(c.threads));
        type(1017, QString::fromLatin1(c.interval));
        close();
        EXPECT_EQ(stored("threadcount").toInt(), c.savedThreads) << c.threads;
        EXPECT_EQ(stored("jgcx").toInt(), c.savedInterval) << c.interval;
    }
}

TEST_F(RunParamDlgTest, SettingsAreSavedOnce)
{
    open();
    type(1015, QStringLiteral("8"));
    panel->saveSettings();
    EXPECT_EQ(stored("threadcount").toInt(), 8);
    EXPECT_EQ(panel->store(), nullptr);
    type(1015, QStringLiteral("9"));
    panel->saveSettings();
    close();
    EXPECT_EQ(stored("threadcount").toInt(), 8);
}

} // namespace
