/*
 * Drives the schedule dialog and the alert rules dialog through their child widgets, found by
 * object name, and then reads the session database, the timer folder and the secrets file to see
 * what was written. The fixture prepares a session with two saved lists, and dialogs and checks
 * alike open that file by its path. Both dialog tests end with a second dialog on the same file,
 * which shows that the state is loaded from disk and not just remembered. The notifier test needs
 * no session and works on change records built in memory.
 */
#include "core/querykind.h"
#include "core/secretsfile.h"
#include "gui/alertrulesdialog.h"
#include "gui/desktopnotifier.h"
#include "gui/scheduledialog.h"
#include "run/alertmessage.h"
#include "store/alertstore.h"
#include "store/schedulestore.h"
#include "store/sessionstore.h"
#include "support/tempconfig.h"
#include "table/resultmodel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// The schedule and alert dialogs on a real session file with two lists, one of a group.
class ScheduleDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The timer units are looked for under this folder later, so it has to be set before a
        // dialog saves a schedule; otherwise the test would depend on the user's own configuration
        // directory.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.dir() + QStringLiteral("/xdg")));
        // No user systemd is asked, whatever this machine has.
        qputenv("REFSCOPE_SYSTEMCTL", "/bin/false");
        session = config.dir() + QStringLiteral("/clients.db");
        SessionStore store(SessionLocation::sqliteFile(session));
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a
        // session that did not open.
        ASSERT_TRUE(store.open());
        for (const QByteArray &site : {QByteArray("a.example"), QByteArray("b.example")}) {
            ResultModel model;
            model.beginLoad();
            model.appendRow(site, CellState::Empty);
            model.endLoad();
            lists << store.saveList(model, QString::fromLatin1(site.left(1) + ".txt"));
        }
        ScheduleStore schedules(store.database());
        // The second list alone gets a label and a group. That gives the target box its one group
        // entry and leaves lists[0] unnamed until a test names it.
        ASSERT_TRUE(schedules.setLabel(lists[1], QStringLiteral("乙"), QStringLiteral("客户乙")));
    }

    // The variables belong to the whole process and would otherwise reach the tests that run next.
    // GoogleTest calls this after a failed assertion too.
    void TearDown() override
    {
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("REFSCOPE_SYSTEMCTL");
    }

    // Searches children at any depth by type and object name. EXPECT is used because ASSERT needs
    // a function that returns void; a null pointer is still returned, so the printed name is the
    // clue when a widget was renamed.
    template<typename T>
    static T *find(QWidget &dialog, const char *name)
    {
        T *w = dialog.findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    // Saves a picture of the dialog for the documentation when REFSCOPE_SHOTS names a folder.
    static void shoot(QWidget &widget, const char *file)
    {
        const QString folder = qEnvironmentVariable("REFSCOPE_SHOTS");
        if (!folder.isEmpty())
            widget.grab().save(QDir(folder).filePath(QString::fromLatin1(file)));
    }

    TempConfig config;
    QString session;
    // Ids in the order of saving: index 0 is a.txt, index 1 is b.txt. The dialogs' boxes show them
    // the other way round.
    QList<qint64> lists;
};

TEST_F(ScheduleDialogTest, AWeeklyScheduleIsSavedShownWithItsNextRunAndRemoved)
{
    ScheduleDialog dialog(
        SessionLocation::sqliteFile(session), QStringLiteral(REFSCOPE_BATCH_PATH), config.path());
    // Pins the clock, so that the next run shown below does not depend on the day the test is run.
    dialog.setNow(QDateTime(QDate(2026, 12, 18), QTime(6, 0))); // a Friday
    // isVisible() is true only if the widget and its parents are shown, so the visibility checks
    // below need this call.
    dialog.show();
    auto *target = find<QComboBox>(dialog, "scheduleTargetBox");
    // Both lists, the latest first, and the group.
    ASSERT_EQ(target->count(), 3);
    EXPECT_EQ(target->itemText(0), QStringLiteral("乙（客户乙）"));
    EXPECT_EQ(target->itemText(2), QStringLiteral("分组：客户乙（其中所有列表）"));
    // Index 1 is the older list, lists[0], as the stored id confirms further down.
    target->setCurrentIndex(1);
    // This list has neither name nor group yet. Saving the schedule must store both as well, which
    // listNamed and listsOfGroup check later.
    find<QLineEdit>(dialog, "scheduleNameEdit")->setText(QStringLiteral("甲"));
    find<QLineEdit>(dialog, "scheduleGroupEdit")->setText(QStringLiteral("客户甲"));
    // The digit that ends the object name is the number of the query kind: boxes 1 and 4 come back
    // from the store as the set {1, 4}.
    find<QCheckBox>(dialog, "scheduleKind1")->setChecked(true);
    find<QCheckBox>(dialog, "scheduleKind4")->setChecked(true);
    // Index 2 is the weekly repetition, which brings up the weekday boxes and hides the field for
    // a number of days.
    find<QComboBox>(dialog, "scheduleRepeatBox")->setCurrentIndex(2);
    EXPECT_TRUE(find<QCheckBox>(dialog, "scheduleWeekday1")->isVisible());
    EXPECT_FALSE(find<QSpinBox>(dialog, "scheduleDaysSpin")->isVisible());
    // With no weekday ticked there is no next run to work out, so the label asks for one instead
    // of showing a date.
    EXPECT_EQ(find<QLabel>(dialog, "scheduleNextLabel")->text(), QStringLiteral("请选择星期几"));
    // Weekdays count from Monday as 1, so boxes 1 and 5 become "mon,fri" in the store and "1,5" in
    // the crontab line.
    find<QCheckBox>(dialog, "scheduleWeekday1")->setChecked(true);
    find<QCheckBox>(dialog, "scheduleWeekday5")->setChecked(true);
    find<QTimeEdit>(dialog, "scheduleTimeEdit")->setTime(QTime(5, 30));
    // Friday 05:30 has passed at 06:00: the next is Monday's.
    EXPECT_EQ(
        find<QLabel>(dialog, "scheduleNextLabel")->text(), QStringLiteral("2026-12-21 05:30"));
    // /bin/false exits with an error, so the dialog takes the path for a systemctl that fails: its
    // status speaks of crontab and a crontab line appears.
    QTest::mouseClick(find<QPushButton>(dialog, "scheduleSaveButton"), Qt::LeftButton);
    EXPECT_TRUE(
        find<QLabel>(dialog, "scheduleStatusLabel")->text().contains(QStringLiteral("crontab")))
        << find<QLabel>(dialog, "scheduleStatusLabel")->text().toStdString();
    auto *crontab = find<QPlainTextEdit>(dialog, "scheduleCrontabText");
    EXPECT_TRUE(crontab->isVisible());
    // Minute 30, hour 5, any day of any month, weekdays 1 and 5. The program's path is in single
    // quotes so that a shell takes it as one word.
    EXPECT_TRUE(
        crontab->toPlainText().startsWith(QStringLiteral("30 5 * * 1,5 '" REFSCOPE_BATCH_PATH "'")))
        << crontab->toPlainText().toStdString();
    shoot(dialog, "schedule-dialog.png");
    {
        // A store of its own reads what reached the file. The block ends its life before the
        // second dialog works on the session.
        SessionStore store(SessionLocation::sqliteFile(session));
        ASSERT_TRUE(store.open());
        ScheduleStore schedules(store.database());
        const auto kept = schedules.schedules();
        // Has to be an ASSERT, since first() below must not be called on an empty list.
        ASSERT_EQ(kept.size(), 1);
        EXPECT_EQ(kept.first().listId, lists[0]);
        EXPECT_EQ(kept.first().schedule.text(), QStringLiteral("mon,fri 05:30"));
        EXPECT_EQ(kept.first().kinds, (QueryKindSet {1, 4}));
        EXPECT_EQ(schedules.listNamed(QStringLiteral("甲")), lists[0]);
        EXPECT_EQ(schedules.listsOfGroup(QStringLiteral("客户甲")), QList<qint64> {lists[0]});
    }
    // The timer file is written although systemctl failed. Its name carries "clients", as the
    // session file clients.db does.
    const QStringList timers = QDir(config.dir() + QStringLiteral("/xdg/systemd/user"))
                                   .entryList({QStringLiteral("refscope-clients-*.timer")});
    ASSERT_EQ(timers.size(), 1);

    // Shown again, the list's schedule comes back; removed, it is gone with its timer.
    ScheduleDialog again(
        SessionLocation::sqliteFile(session), QStringLiteral(REFSCOPE_BATCH_PATH), config.path());
    // Choosing the list must fill the fields from the store. Kind 2 was never ticked, so its box
    // shows that the stored kinds are applied one by one. The clock is not pinned here and the
    // dialog is not shown, so neither the next run nor visibility is checked.
    find<QComboBox>(again, "scheduleTargetBox")->setCurrentIndex(1);
    EXPECT_TRUE(find<QCheckBox>(again, "scheduleWeekday5")->isChecked());
    EXPECT_FALSE(find<QCheckBox>(again, "scheduleKind2")->isChecked());
    EXPECT_EQ(find<QTimeEdit>(again, "scheduleTimeEdit")->time(), QTime(5, 30));
    // Removing must delete the timer file from disk even though systemctl still fails.
    QTest::mouseClick(find<QPushButton>(again, "scheduleRemoveButton"), Qt::LeftButton);
    EXPECT_EQ(find<QLabel>(again, "scheduleStatusLabel")->text(), QStringLiteral("已取消定时。"));
    EXPECT_TRUE(QDir(config.dir() + QStringLiteral("/xdg/systemd/user"))
                    .entryList({QStringLiteral("refscope-clients-*.timer")})
                    .isEmpty());
}

TEST_F(ScheduleDialogTest, RulesAndARobotAreSavedWithTheTokenInTheSecretsFileOnly)
{
    const QString secrets = SecretsFile::pathBeside(config.path());
    AlertRulesDialog dialog(SessionLocation::sqliteFile(session), secrets);
    dialog.show();
    auto *list = find<QComboBox>(dialog, "alertListBox");
    // Just the two lists, without the group entry of the schedule dialog. Index 0 is the latest,
    // lists[1], whose id the checks below use.
    ASSERT_EQ(list->count(), 2);
    list->setCurrentIndex(0);
    // Two amounts and one tick make three rules, the number that the status label reports after
    // saving.
    find<QSpinBox>(dialog, "alertFallPercentSpin")->setValue(20);
    find<QSpinBox>(dialog, "alertRiseAmountSpin")->setValue(5000);
    find<QCheckBox>(dialog, "alertBlockedCheck")->setChecked(true);
    // Index 2 is the DingTalk robot. Its address follows a fixed pattern in which just the token
    // varies, so the address field is disabled.
    find<QComboBox>(dialog, "alertTemplateBox")->setCurrentIndex(2);
    EXPECT_FALSE(find<QLineEdit>(dialog, "alertUrlEdit")->isEnabled());
    // A robot without its token is not saved.
    QTest::mouseClick(find<QPushButton>(dialog, "alertSaveButton"), Qt::LeftButton);
    EXPECT_TRUE(find<QLabel>(dialog, "alertStatusLabel")->text().contains(QStringLiteral("令牌")));
    find<QLineEdit>(dialog, "alertTokenEdit")->setText(QStringLiteral("t0ken-9f8e7d"));
    QTest::mouseClick(find<QPushButton>(dialog, "alertSaveButton"), Qt::LeftButton);
    EXPECT_EQ(
        find<QLabel>(dialog, "alertStatusLabel")->text(), QStringLiteral("已保存 3 条规则。"));
    EXPECT_TRUE(find<QLineEdit>(dialog, "alertTokenEdit")->text().isEmpty());

    {
        SessionStore store(SessionLocation::sqliteFile(session));
        ASSERT_TRUE(store.open());
        AlertStore alerts(store.database());
        QStringList rules;
        for (const AlertRule &rule : alerts.rules(lists[1]))
            rules << rule.text();
        // The order counts as well. The percent field gives "fall 20%" with its sign, the amount
        // field a bare "rise 5000".
        EXPECT_EQ(rules,
            (QStringList {QStringLiteral("fall 20%"), QStringLiteral("rise 5000"),
                QStringLiteral("blocked")}));
        const auto targets = alerts.targets(lists[1]);
        ASSERT_EQ(targets.size(), 1);
        EXPECT_EQ(targets.first().form, AlertTarget::Template::DingTalk);
        // The database keeps a placeholder with the secret's name instead of the token. tokenName
        // derives that name from the list's id, and the same name finds the value in the secrets
        // file.
        EXPECT_EQ(targets.first().url,
            QStringLiteral("https://oapi.dingtalk.com/robot/send?access_token={secret:%1}")
                .arg(AlertRulesDialog::tokenName(lists[1])));
    }
    SecretFileProblem error;
    EXPECT_EQ(SecretsFile(secrets).read(&error).value(AlertRulesDialog::tokenName(lists[1])),
        QByteArray("t0ken-9f8e7d"));
    // The raw bytes are searched, so the check does not depend on which column or setting might
    // hold a copy.
    EXPECT_FALSE(TempConfig::readFile(session).contains("t0ken-9f8e7d"));
    EXPECT_FALSE(TempConfig::readFile(config.path()).contains("t0ken-9f8e7d"));

    // Shown again: the rules and the robot come back, never the token.
    AlertRulesDialog again(SessionLocation::sqliteFile(session), secrets);
    find<QComboBox>(again, "alertListBox")->setCurrentIndex(0);
    EXPECT_EQ(find<QSpinBox>(again, "alertFallPercentSpin")->value(), 20);
    // This amount was never entered; zero stands for a rule that does not exist.
    EXPECT_EQ(find<QSpinBox>(again, "alertFallAmountSpin")->value(), 0);
    EXPECT_TRUE(find<QCheckBox>(again, "alertBlockedCheck")->isChecked());
    EXPECT_EQ(find<QComboBox>(again, "alertTemplateBox")->currentIndex(), 2);
    EXPECT_TRUE(find<QLineEdit>(again, "alertTokenEdit")->text().isEmpty());
}

TEST(DesktopNotifierTest, OnlyAWindowNotInFrontIsToldAndTheTextNamesTheChanges)
{
    // The arguments are whether the window is in front and how many changes there are. A window
    // behind others and at least one change are both needed: three changes in front stay silent.
    EXPECT_TRUE(DesktopNotifier::shouldNotify(false, 1));
    EXPECT_FALSE(DesktopNotifier::shouldNotify(true, 3));
    EXPECT_FALSE(DesktopNotifier::shouldNotify(false, 0));
    QString error;
    QList<AlertChange> changes;
    // Seven falls from 1000 to 10, which is 99% and so beyond the rule's 50%. Counting from 0
    // makes s0.example the first line of the text.
    for (int i = 0; i < 7; ++i)
        changes.append({1, i, QStringLiteral("s%1.example").arg(i), 1, 1000, QueryAnswer::value(10),
            *AlertRule::parse(QStringLiteral("fall 50%"), &error)});
    EXPECT_EQ(DesktopNotifier::title(7), QStringLiteral("refscope：7 处变化"));
    const QStringList lines = DesktopNotifier::body(changes).split(QLatin1Char('\n'));
    // Five changes are written out and a closing line counts the rest: 5 + 1 = 6 lines, with 7 - 5
    // = 2 left over. The title above still gives all 7.
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines.first(),
        QStringLiteral("s0.example ") + QueryKinds::title(1)
            + QStringLiteral("：1000 → 10（下降超过 50%）"));
    EXPECT_EQ(lines.last(), QStringLiteral("……另有 2 处"));

    // What the window lists beside the change view, and the notification's text, for the
    // documentation (no notification daemon runs here).
    const QString folder = qEnvironmentVariable("REFSCOPE_SHOTS");
    if (!folder.isEmpty()) {
        // Parent of the layout and the widgets below, which are deleted with it at the end of the
        // block.
        QWidget frame;
        auto *layout = new QVBoxLayout(&frame);
        // The body is plain text while the label shows rich text. Escaping must come before the
        // newlines are replaced, or the inserted line breaks would be escaped too and appear as
        // text.
        auto *bubble = new QLabel(QStringLiteral("<b>%1</b><br>%2")
                                      .arg(DesktopNotifier::title(2),
                                          DesktopNotifier::body(changes.mid(0, 2))
                                              .toHtmlEscaped()
                                              .replace(QLatin1Char('\n'), QStringLiteral("<br>"))),
            &frame);
        bubble->setFrameShape(QFrame::StyledPanel);
        bubble->setMargin(10);
        auto *list = new QListWidget(&frame);
        for (const AlertChange &change : changes.mid(0, 2))
            list->addItem(AlertMessage::line(change));
        layout->addWidget(bubble);
        layout->addWidget(new QLabel(QStringLiteral("变化提醒"), &frame));
        layout->addWidget(list);
        frame.resize(520, 260);
        frame.show();
        frame.grab().save(QDir(folder).filePath(QStringLiteral("notification.png")));
    }
}

} // namespace
