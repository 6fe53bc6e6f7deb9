/*
 * Lets the user give a list of the session, or a whole group, a schedule, and keeps the installed
 * timer in step with it. The constructor builds the form, opens the session store and fills the
 * target box; showTarget() then loads the chosen target's stored schedule into the controls. The
 * controls are turned into a rule text by ruleText(), and Schedule::parse() reads that text both
 * for the next-run label and for saving. save() and unschedule() change the store first and then
 * hand the installer the session's schedules, read back from it.
 */
#include "gui/scheduledialog.h"

#include "gui/reasontext.h"

#include "core/querykind.h"
#include "core/schedule.h"
#include "run/scheduleinstaller.h"
#include "store/schedulestore.h"
#include "store/sessionstore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

// Monday first, the same index as kWeekdayRules and m_weekdays. The macro only marks the texts for
// translation; the constructor translates them with tr().
const char *const kWeekdayNames[] = {QT_TRANSLATE_NOOP("ScheduleDialog", "一"),
    QT_TRANSLATE_NOOP("ScheduleDialog", "二"), QT_TRANSLATE_NOOP("ScheduleDialog", "三"),
    QT_TRANSLATE_NOOP("ScheduleDialog", "四"), QT_TRANSLATE_NOOP("ScheduleDialog", "五"),
    QT_TRANSLATE_NOOP("ScheduleDialog", "六"), QT_TRANSLATE_NOOP("ScheduleDialog", "日")};
// The day words of the rule text. They go to Schedule::parse(), so they must stay untranslated.
const char *const kWeekdayRules[] = {"mon", "tue", "wed", "thu", "fri", "sat", "sun"};

// A target is a list (its id) or a group (its name, list id 0).
struct Target
{
    qint64 listId = 0;
    QString group;
};

// The name shown for a list: its own, else the file name of its source, else its id, with the
// group in brackets after it. An unnamed list from "/data/sites.txt" in group "A" shows as
// "sites.txt（A）".
QString labelOf(const ListLabel &list)
{
    const QString name = list.name.isEmpty() ? QFileInfo(list.source).fileName() : list.name;
    const QString shown = name.isEmpty() ? ScheduleDialog::tr("列表 %1").arg(list.listId) : name;
    return list.group.isEmpty() ? shown : ScheduleDialog::tr("%1（%2）").arg(shown, list.group);
}

} // namespace

ScheduleDialog::ScheduleDialog(const SessionLocation &location, const QString &batchPath,
    const QString &config, QWidget *parent)
    : QDialog(parent)
    , m_location(location)
    , m_batchPath(batchPath)
    , m_config(config)
    , m_now(QDateTime::currentDateTime())
    , m_store(std::make_unique<SessionStore>(location))
{
    setObjectName(QStringLiteral("scheduleDialog"));
    setWindowTitle(tr("定时查询"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_target = new QComboBox(this);
    m_target->setObjectName(QStringLiteral("scheduleTargetBox"));
    form->addRow(tr("列表："), m_target);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("scheduleNameEdit"));
    form->addRow(tr("列表名称："), m_name);
    m_group = new QLineEdit(this);
    m_group->setObjectName(QStringLiteral("scheduleGroupEdit"));
    m_group->setPlaceholderText(tr("客户或分组，可空"));
    form->addRow(tr("分组："), m_group);

    auto *kinds = new QGridLayout;
    for (int i = 0; i < QueryKinds::kCount; ++i) {
        const int k = QueryKinds::kOrder[size_t(i)];
        auto *box = new QCheckBox(QueryKinds::title(k), this);
        box->setObjectName(QStringLiteral("scheduleKind%1").arg(k));
        // The box carries its kind number, as its place in m_kinds follows QueryKinds::kOrder and
        // not the number. showTarget() and save() read it back from here.
        box->setProperty("kind", k);
        // Four boxes to a line: the sixth (i = 5) lands in row 1, column 1.
        kinds->addWidget(box, i / 4, i % 4);
        m_kinds << box;
    }
    form->addRow(tr("查询项目："), kinds);

    auto *when = new QHBoxLayout;
    m_repeat = new QComboBox(this);
    m_repeat->setObjectName(QStringLiteral("scheduleRepeatBox"));
    // The order counts: ruleText() and the visibility handler below go by index (1 for every few
    // days, 2 for weekdays), and showTarget() casts Schedule's repeat value straight to an index.
    m_repeat->addItems({tr("每天"), tr("每隔几天"), tr("每周几")});
    m_days = new QSpinBox(this);
    m_days->setObjectName(QStringLiteral("scheduleDaysSpin"));
    // Starts at 2, since a run every single day is the first entry of the repeat box.
    m_days->setRange(2, 365);
    m_days->setSuffix(tr(" 天"));
    when->addWidget(m_repeat);
    when->addWidget(m_days);
    for (int d = 0; d < 7; ++d) {
        auto *box = new QCheckBox(tr(kWeekdayNames[d]), this);
        box->setObjectName(QStringLiteral("scheduleWeekday%1").arg(d + 1));
        when->addWidget(box);
        m_weekdays << box;
    }
    m_time = new QTimeEdit(QTime(6, 0), this);
    m_time->setObjectName(QStringLiteral("scheduleTimeEdit"));
    m_time->setDisplayFormat(QStringLiteral("HH:mm"));
    when->addWidget(m_time);
    when->addStretch();
    form->addRow(tr("时间："), when);
    m_next = new QLabel(this);
    m_next->setObjectName(QStringLiteral("scheduleNextLabel"));
    form->addRow(tr("下次运行："), m_next);
    layout->addLayout(form);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("scheduleStatusLabel"));
    m_status->setWordWrap(true);
    layout->addWidget(m_status);
    m_crontab = new QPlainTextEdit(this);
    m_crontab->setObjectName(QStringLiteral("scheduleCrontabText"));
    m_crontab->setReadOnly(true);
    m_crontab->setVisible(false);
    layout->addWidget(m_crontab);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Buttons with the action role leave the dialog open, so the status text can tell how saving
    // or removing went.
    QPushButton *saveButton = buttons->addButton(tr("保存"), QDialogButtonBox::ActionRole);
    saveButton->setObjectName(QStringLiteral("scheduleSaveButton"));
    QPushButton *removeButton = buttons->addButton(tr("取消定时"), QDialogButtonBox::ActionRole);
    removeButton->setObjectName(QStringLiteral("scheduleRemoveButton"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(removeButton, &QPushButton::clicked, this, [this] { unschedule(); });

    connect(m_target, &QComboBox::currentIndexChanged, this, [this] { showTarget(); });
    // Shows only the controls the chosen repeat uses. The hidden ones keep their values, which
    // ruleText() then ignores.
    connect(m_repeat, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_days->setVisible(index == 1);
        for (QCheckBox *box : std::as_const(m_weekdays))
            box->setVisible(index == 2);
        updateNextRun();
    });
    connect(m_days, &QSpinBox::valueChanged, this, &ScheduleDialog::updateNextRun);
    connect(m_time, &QTimeEdit::timeChanged, this, &ScheduleDialog::updateNextRun);
    for (QCheckBox *box : std::as_const(m_weekdays))
        connect(box, &QCheckBox::toggled, this, &ScheduleDialog::updateNextRun);

    // This message stays: while the store is not open, showTarget() returns before it reaches the
    // status label.
    if (!m_store->open())
        m_status->setText(tr("无法打开会话：") + ReasonText::store(m_store->lastFailure()));
    fillTargets();
    m_days->setVisible(false);
    for (QCheckBox *box : std::as_const(m_weekdays))
        box->setVisible(false);
    showTarget();
}

// Defined here because the unique_ptr needs the complete SessionStore to delete it, and the header
// only declares the class.
ScheduleDialog::~ScheduleDialog() = default;

// The same moment also supplies the date the rule is parsed with and the creation time save()
// stores. It does not advance by itself while the dialog is open.
void ScheduleDialog::setNow(const QDateTime &now)
{
    m_now = now;
    updateNextRun();
}

// Lists come first, then each group once, in the order it first turns up: lists 3 and 7 in group
// "A" and list 4 in none give three list entries and one group entry. A list carries its id as a
// number and a group its name as a string; the other methods tell them apart by that type.
void ScheduleDialog::fillTargets()
{
    m_target->clear();
    if (!m_store->isOpen())
        return;
    ScheduleStore schedules(m_store->database());
    QStringList groups;
    for (const ListLabel &list : schedules.lists()) {
        m_target->addItem(labelOf(list), QVariant::fromValue(list.listId));
        if (!list.group.isEmpty() && !groups.contains(list.group))
            groups << list.group;
    }
    for (const QString &group : std::as_const(groups))
        m_target->addItem(tr("分组：%1（其中所有列表）").arg(group), group);
}

void ScheduleDialog::showTarget()
{
    const QVariant data = m_target->currentData();
    // The type decides, not the content: a group named "12" would also convert to the number 12.
    const bool isGroup = data.typeId() == QMetaType::QString;
    // Name and group label a single list. For a group target the fields keep their last text, and
    // save() does not read them.
    m_name->setEnabled(!isGroup);
    m_group->setEnabled(!isGroup);
    if (!m_store->isOpen())
        return;
    ScheduleStore schedules(m_store->database());
    for (const ListLabel &list : schedules.lists()) {
        if (!isGroup && list.listId == data.toLongLong()) {
            m_name->setText(list.name);
            m_group->setText(list.group);
        }
    }
    // The schedule it has, if any, else the kinds of none and daily.
    std::optional<ScheduleEntry> current;
    // Entries of groups have list id 0, so a group must match by both the id and its name. If
    // several entries matched, the last one would be shown.
    for (const ScheduleEntry &e : schedules.schedules()) {
        if (isGroup ? (e.listId == 0 && e.group == data.toString()) : e.listId == data.toLongLong())
            current = e;
    }
    // Without a stored schedule every kind ends up unticked.
    for (QCheckBox *box : std::as_const(m_kinds))
        box->setChecked(current && current->kinds.contains(box->property("kind").toInt()));
    if (current) {
        const Schedule &s = current->schedule;
        m_repeat->setCurrentIndex(int(s.repeat));
        // A stored value below 2 shows as 2, the least the spin box takes.
        m_days->setValue(qMax(2, s.everyDays));
        // Bits 1 to 7 stand for Monday to Sunday and bit 0 is not looked at. A mask of 34 (2 + 32)
        // ticks Monday (d = 0) and Friday (d = 4).
        for (int d = 0; d < 7; ++d)
            m_weekdays[d]->setChecked(s.weekdays & (1u << (d + 1)));
        m_time->setTime(s.time);
        m_status->setText(tr("已定时：%1").arg(s.text()));
    } else {
        m_status->setText(tr("尚未定时。"));
    }
    // Called outright, since setting a control to the value it already has sends no signal.
    updateNextRun();
}

// Gives texts such as "daily 06:00", "every 3 days 06:00" or "mon,fri 06:00". With no weekday
// ticked the day part is empty and only " 06:00" remains; both callers answer a failed parse by
// asking for a weekday.
QString ScheduleDialog::ruleText() const
{
    const QString at = m_time->time().toString(QStringLiteral("HH:mm"));
    switch (m_repeat->currentIndex()) {
    case 1:
        return QStringLiteral("every %1 days ").arg(m_days->value()) + at;
    case 2: {
        QStringList days;
        for (int d = 0; d < 7; ++d) {
            if (m_weekdays[d]->isChecked())
                days << QString::fromLatin1(kWeekdayRules[d]);
        }
        return days.join(QLatin1Char(',')) + QLatin1Char(' ') + at;
    }
    default:
        break;
    }
    return QStringLiteral("daily ") + at;
}

// Parses the same text with the same date as save(), so the label shows the next run of the
// schedule that saving would store.
void ScheduleDialog::updateNextRun()
{
    QString error;
    const auto schedule = Schedule::parse(ruleText(), m_now.date(), &error);
    m_next->setText(schedule
            ? schedule->nextAfter(m_now).toString(QStringLiteral("yyyy-MM-dd HH:mm"))
            : tr("请选择星期几"));
}

// The checks come before the first write, so a refused input leaves the session and the timer as
// they were.
bool ScheduleDialog::save()
{
    QString error;
    const auto schedule = Schedule::parse(ruleText(), m_now.date(), &error);
    QueryKindSet kinds;
    for (QCheckBox *box : std::as_const(m_kinds)) {
        if (box->isChecked())
            kinds.insert(box->property("kind").toInt());
    }
    if (!m_store->isOpen() || m_target->count() == 0) {
        m_status->setText(tr("会话中还没有列表：请先导入并查询一次。"));
        return false;
    }
    // Past this point the schedule can be dereferenced. When both are lacking, the weekday message
    // comes first.
    if (!schedule || kinds.isEmpty()) {
        m_status->setText(!schedule ? tr("请选择星期几。") : tr("请勾选至少一个查询项目。"));
        return false;
    }
    ScheduleStore schedules(m_store->database());
    const QVariant data = m_target->currentData();
    ScheduleEntry entry;
    if (data.typeId() == QMetaType::QString) {
        entry.group = data.toString();
    } else {
        entry.listId = data.toLongLong();
        // A list's name and group are stored along with its schedule; if that fails, no schedule
        // is written.
        if (!schedules.setLabel(
                entry.listId, m_name->text().trimmed(), m_group->text().trimmed())) {
            m_status->setText(tr("无法写入会话：") + schedules.lastError());
            return false;
        }
    }
    entry.schedule = *schedule;
    entry.kinds = kinds;
    entry.createdAtMs = m_now.toMSecsSinceEpoch();
    // An id of 0 means the entry was not stored.
    if (schedules.setSchedule(entry) == 0) {
        m_status->setText(tr("无法写入会话：") + schedules.lastError());
        return false;
    }
    // The list's new name in the box; the status below is what saving did.
    const int index = m_target->currentIndex();
    // Refilling changes the current index and so runs showTarget(), which overwrites the status
    // and the controls. That is why the index is taken before and the outcome is reported only
    // after.
    fillTargets();
    m_target->setCurrentIndex(index);
    ScheduleInstaller installer(m_batchPath, m_config);
    if (qEnvironmentVariableIsSet("REFSCOPE_SYSTEMCTL"))
        installer.setSystemctl(qEnvironmentVariable("REFSCOPE_SYSTEMCTL"));
    // The installer gets the session's whole set of schedules, not just the entry saved now.
    const auto outcome = installer.install(m_location, schedules.schedules());
    m_crontab->setVisible(outcome.result == ScheduleInstaller::Result::Written);
    m_crontab->setPlainText(outcome.crontab.join(QLatin1Char('\n')));
    switch (outcome.result) {
    case ScheduleInstaller::Result::Installed:
        m_status->setText(tr("已保存，并启用了用户定时器 %1。").arg(outcome.timerPath));
        break;
    case ScheduleInstaller::Result::Written:
        m_status->setText(tr("已保存。这里没有可用的 systemd 用户实例，请把下面几行加入 "
                             "crontab（crontab -e）："));
        break;
    default:
        // The schedule is already in the session here; false refers to the timer alone.
        m_status->setText(tr("已保存，但无法安装定时器：") + outcome.error);
        return false;
    }
    return true;
}

// Removes the target's schedule and installs what is left, which may be nothing. The controls keep
// their values, so save() would store the same schedule again.
bool ScheduleDialog::unschedule()
{
    if (!m_store->isOpen())
        return false;
    ScheduleStore schedules(m_store->database());
    const QVariant data = m_target->currentData();
    const bool isGroup = data.typeId() == QMetaType::QString;
    // The same key as in showTarget(): a list by its id with no group, a group by id 0 and its
    // name.
    if (!schedules.removeSchedule(
            isGroup ? 0 : data.toLongLong(), isGroup ? data.toString() : QString())) {
        m_status->setText(tr("它没有定时。"));
        return false;
    }
    ScheduleInstaller installer(m_batchPath, m_config);
    if (qEnvironmentVariableIsSet("REFSCOPE_SYSTEMCTL"))
        installer.setSystemctl(qEnvironmentVariable("REFSCOPE_SYSTEMCTL"));
    installer.install(m_location, schedules.schedules());
    m_crontab->setVisible(false);
    m_status->setText(tr("已取消定时。"));
    return true;
}
