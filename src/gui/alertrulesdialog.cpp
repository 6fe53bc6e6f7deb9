/*
 * Edits the change rules and the webhook of one list at a time. Picking a list runs showList(),
 * which empties the widgets and fills them from the session, then showTemplate(), which fits the
 * address and token fields to the template. save() goes the other way: it builds rules and target
 * from the widgets, stores a typed token in the secrets file, then writes to the session. The
 * template box's index links these steps: 0 sends nothing, 1 is generic JSON, 2 and 3 are the
 * robots, each one above its place in kTemplates.
 */
#include "gui/alertrulesdialog.h"

#include "gui/reasontext.h"

#include "core/secretsfile.h"
#include "store/alertstore.h"
#include "store/schedulestore.h"
#include "store/sessionstore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <climits>

namespace {

// The template box's entries, after "不发送".
constexpr AlertTarget::Template kTemplates[] = {
    AlertTarget::Template::Generic, AlertTarget::Template::DingTalk, AlertTarget::Template::WeCom};

QSpinBox *ruleSpin(QWidget *parent, const QString &name, int max, const QString &suffix)
{
    auto *spin = new QSpinBox(parent);
    spin->setObjectName(name);
    // Qt shows the special text at the minimum only, so the range has to start at 0.
    spin->setRange(0, max);
    spin->setSuffix(suffix);
    // 0 is off: a rule of "more than 0" is a rule of any change, which nobody wants told.
    spin->setSpecialValueText(AlertRulesDialog::tr("不提醒"));
    return spin;
}

} // namespace

// One name per list, so two lists can post to different robots: list 7 uses ALERT_TOKEN_7. With
// another format, tokens saved under the old names would no longer be found.
QString AlertRulesDialog::tokenName(qint64 listId)
{
    return QStringLiteral("ALERT_TOKEN_%1").arg(listId);
}

// Takes the template box's index, not the one in kTemplates. Index 2 with list 7 gives an address
// ending in "access_token={secret:ALERT_TOKEN_7}", so what is shown and stored holds the token's
// name and not the token. Indexes without a robot give an empty text.
QString AlertRulesDialog::robotUrl(int templateIndex, qint64 listId)
{
    const QString token = QStringLiteral("{secret:%1}").arg(tokenName(listId));
    if (templateIndex == 2)
        return QStringLiteral("https://oapi.dingtalk.com/robot/send?access_token=") + token;
    if (templateIndex == 3)
        return QStringLiteral("https://qyapi.weixin.qq.com/cgi-bin/webhook/send?key=") + token;
    return {};
}

AlertRulesDialog::AlertRulesDialog(
    const SessionLocation &location, const QString &secretsPath, QWidget *parent)
    : QDialog(parent)
    , m_store(std::make_unique<SessionStore>(location))
    , m_secretsPath(secretsPath)
{
    setObjectName(QStringLiteral("alertRulesDialog"));
    setWindowTitle(tr("变化提醒"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_list = new QComboBox(this);
    m_list->setObjectName(QStringLiteral("alertListBox"));
    form->addRow(tr("列表："), m_list);
    // A count can lose at most all of itself, so a fall ends at 100 %; a rise has no such end and
    // its box goes much higher.
    m_fallPercent
        = ruleSpin(this, QStringLiteral("alertFallPercentSpin"), 100, QStringLiteral(" %"));
    form->addRow(tr("下降超过："), m_fallPercent);
    m_fallAmount = ruleSpin(this, QStringLiteral("alertFallAmountSpin"), INT_MAX, QString());
    form->addRow(tr("下降超过（数量）："), m_fallAmount);
    m_risePercent
        = ruleSpin(this, QStringLiteral("alertRisePercentSpin"), 100000, QStringLiteral(" %"));
    form->addRow(tr("上升超过："), m_risePercent);
    m_riseAmount = ruleSpin(this, QStringLiteral("alertRiseAmountSpin"), INT_MAX, QString());
    form->addRow(tr("上升超过（数量）："), m_riseAmount);
    m_blocked = new QCheckBox(tr("变为被拦截"), this);
    m_blocked->setObjectName(QStringLiteral("alertBlockedCheck"));
    m_failed = new QCheckBox(tr("变为失败"), this);
    m_failed->setObjectName(QStringLiteral("alertFailedCheck"));
    m_zero = new QCheckBox(tr("降为 0"), this);
    m_zero->setObjectName(QStringLiteral("alertZeroCheck"));
    form->addRow(QString(), m_blocked);
    form->addRow(QString(), m_failed);
    form->addRow(QString(), m_zero);

    m_template = new QComboBox(this);
    m_template->setObjectName(QStringLiteral("alertTemplateBox"));
    m_template->addItems(
        {tr("不发送"), tr("通用 JSON"), tr("钉钉群机器人"), tr("企业微信群机器人")});
    form->addRow(tr("发送到："), m_template);
    m_url = new QLineEdit(this);
    m_url->setObjectName(QStringLiteral("alertUrlEdit"));
    form->addRow(tr("网址："), m_url);
    m_token = new QLineEdit(this);
    m_token->setObjectName(QStringLiteral("alertTokenEdit"));
    m_token->setEchoMode(QLineEdit::Password);
    form->addRow(tr("机器人令牌："), m_token);
    layout->addLayout(form);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("alertStatusLabel"));
    m_status->setWordWrap(true);
    layout->addWidget(m_status);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The action role keeps the dialog open after a save, so the status line can be read and
    // another list edited. Close has the reject role and ends the dialog without saving.
    QPushButton *saveButton = buttons->addButton(tr("保存"), QDialogButtonBox::ActionRole);
    saveButton->setObjectName(QStringLiteral("alertSaveButton"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    // Connected before the box is filled, so the first item added, which Qt makes current, already
    // calls showList(). The call at the end of the constructor also covers a box that stays empty.
    connect(m_list, &QComboBox::currentIndexChanged, this, [this] { showList(); });
    connect(m_template, &QComboBox::currentIndexChanged, this, [this] { showTemplate(); });

    if (m_store->open()) {
        for (const ListLabel &list : ScheduleStore(m_store->database()).lists()) {
            // The list's own name comes first, then the file name of its source, then its number,
            // as in "列表 7", so that no entry is blank.
            QString name = list.name.isEmpty() ? QFileInfo(list.source).fileName() : list.name;
            if (name.isEmpty())
                name = tr("列表 %1").arg(list.listId);
            m_list->addItem(list.group.isEmpty() ? name : tr("%1（%2）").arg(name, list.group),
                QVariant::fromValue(list.listId));
        }
    } else {
        // The box stays empty here, so currentList() gives 0 and save() refuses.
        m_status->setText(tr("无法打开会话：") + ReasonText::store(m_store->lastFailure()));
    }
    showList();
}

// Defined here because the header only declares SessionStore, and its unique_ptr needs the full
// type to delete it.
AlertRulesDialog::~AlertRulesDialog() = default;

// An empty box has no data, which converts to 0; the callers take 0 as "no list".
qint64 AlertRulesDialog::currentList() const
{
    return m_list->currentData().toLongLong();
}

// Everything is set back first, because the loop below touches only the widgets that have a stored
// rule. Without that, a list with no rules would show those of the list before it.
void AlertRulesDialog::showList()
{
    for (QSpinBox *spin : {m_fallPercent, m_risePercent, m_fallAmount, m_riseAmount})
        spin->setValue(0);
    for (QCheckBox *box : {m_blocked, m_failed, m_zero})
        box->setChecked(false);
    m_template->setCurrentIndex(0);
    m_url->clear();
    if (!m_store->isOpen() || currentList() == 0) {
        showTemplate();
        return;
    }
    AlertStore alerts(m_store->database());
    for (const AlertRule &rule : alerts.rules(currentList())) {
        // Thresholds have 64 bits and the boxes 32: 3000000000 is shown as 2147483647 and does not
        // wrap to a negative number.
        const int value = int(qMin<qint64>(rule.threshold, INT_MAX));
        // A percentage and an amount of the same kind are separate rules with a box each. Of two
        // rules for the same box, the later one is shown.
        switch (rule.kind) {
        case AlertRule::Kind::Fall:
            (rule.percent ? m_fallPercent : m_fallAmount)->setValue(value);
            break;
        case AlertRule::Kind::Rise:
            (rule.percent ? m_risePercent : m_riseAmount)->setValue(value);
            break;
        case AlertRule::Kind::Blocked:
            m_blocked->setChecked(true);
            break;
        case AlertRule::Kind::Failed:
            m_failed->setChecked(true);
            break;
        case AlertRule::Kind::Zero:
            m_zero->setChecked(true);
            break;
        }
    }
    const auto targets = alerts.ownTargets(currentList());
    if (!targets.isEmpty()) {
        // The dialog edits a single target, so only the first is shown.
        const AlertTarget &t = targets.first();
        // DingTalk is at place 1 and selects index 2. A form not in the table leaves the box at
        // "不发送".
        for (int i = 0; i < 3; ++i) {
            if (kTemplates[i] == t.form)
                m_template->setCurrentIndex(i + 1);
        }
        // A robot's address is not taken from the store: showTemplate() builds it anew from the
        // index and the list.
        if (t.form == AlertTarget::Template::Generic)
            m_url->setText(t.url);
    }
    showTemplate();
}

// Index 1 leaves the address text alone, so a stored or typed one survives this call. The robots'
// address is fixed and shown disabled, and only their token can be typed.
void AlertRulesDialog::showTemplate()
{
    const int index = m_template->currentIndex();
    const bool robot = index >= 2;
    m_url->setEnabled(index == 1);
    m_token->setEnabled(robot);
    if (robot)
        m_url->setText(robotUrl(index, currentList()));
    else if (index == 0)
        m_url->clear();
    m_token->setPlaceholderText(robot ? tr("留空则保留已保存的令牌") : QString());
}

// The checks of address and token come before the session is written, so a refused input leaves
// its stored rules as they were.
bool AlertRulesDialog::save()
{
    const qint64 list = currentList();
    if (!m_store->isOpen() || list == 0) {
        m_status->setText(tr("会话中还没有列表。"));
        return false;
    }
    QList<AlertRule> rules;
    const auto add = [&](AlertRule::Kind kind, qint64 threshold, bool percent) {
        AlertRule rule;
        rule.kind = kind;
        rule.threshold = threshold;
        rule.percent = percent;
        rules << rule;
    };
    // Each box above 0 gives a rule of its own: 20 % and 100 for a fall make two Fall rules. The
    // kinds without a threshold carry 0.
    if (m_fallPercent->value() > 0)
        add(AlertRule::Kind::Fall, m_fallPercent->value(), true);
    if (m_fallAmount->value() > 0)
        add(AlertRule::Kind::Fall, m_fallAmount->value(), false);
    if (m_risePercent->value() > 0)
        add(AlertRule::Kind::Rise, m_risePercent->value(), true);
    if (m_riseAmount->value() > 0)
        add(AlertRule::Kind::Rise, m_riseAmount->value(), false);
    if (m_blocked->isChecked())
        add(AlertRule::Kind::Blocked, 0, false);
    if (m_failed->isChecked())
        add(AlertRule::Kind::Failed, 0, false);
    if (m_zero->isChecked())
        add(AlertRule::Kind::Zero, 0, false);

    QList<AlertTarget> targets;
    const int index = m_template->currentIndex();
    if (index == 1) {
        const QString url = m_url->text().trimmed();
        if (!url.startsWith(QLatin1String("http://"))
            && !url.startsWith(QLatin1String("https://"))) {
            m_status->setText(tr("网址须以 http:// 或 https:// 开头。"));
            return false;
        }
        targets.append({0, list, AlertTarget::Template::Generic, url});
    } else if (index >= 2) {
        QString error;
        const SecretsFile file(m_secretsPath);
        SecretValues secrets = file.read(&error);
        const QByteArray token = m_token->text().trimmed().toUtf8();
        if (!token.isEmpty()) {
            if (!SecretsFile::isValidValue(token)) {
                m_status->setText(tr("令牌含有不能保存的字符。"));
                return false;
            }
            secrets.insert(tokenName(list), token);
            // The token is stored before the target that names it. If the session write fails
            // afterwards, the token stays in the file.
            if (!file.store(secrets, &error)) {
                m_status->setText(tr("无法保存令牌：") + error);
                return false;
            }
        } else if (secrets.value(tokenName(list)).isEmpty()) {
            // An empty field will do only when this list already has a token; otherwise the
            // address would name a secret that does not exist.
            m_status->setText(
                tr("请填写机器人的令牌（网址中 access_token= 或 key= 之后的部分）。"));
            return false;
        }
        targets.append({0, list, kTemplates[index - 1], robotUrl(index, list)});
    }
    AlertStore alerts(m_store->database());
    // When the rules cannot be written, the targets are not tried. With "不发送" the target list
    // handed over is empty.
    if (!alerts.setRules(list, rules) || !alerts.setTargets(list, targets)) {
        m_status->setText(tr("无法写入会话：") + alerts.lastError());
        return false;
    }
    // Once emptied, the field means "keep the saved token" at the next save.
    m_token->clear();
    m_status->setText(rules.isEmpty() ? tr("已保存：这个列表不提醒变化。")
                                      : tr("已保存 %1 条规则。").arg(rules.size()));
    return true;
}
