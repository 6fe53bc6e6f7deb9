#include "gui/controlpanel.h"
#include "core/querykind.h"

#include "core/gbk.h"
#include "core/messages.h"
#include "core/prompter.h"
#include "core/settingsstore.h"
#include "core/textutil.h"
#include "gui/commandevent.h"
#include "gui/hoverbutton.h"
#include "run/runcontrol.h"
#include "run/runsettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include <iterator>

namespace {

enum class Kind {
    Group,
    Label,
    LabelLeft,
    Edit,
    CentredEdit,
    DigitsEdit,
    Button,
    More,
    Check,
    Combo
};

struct ControlTemplate
{
    int id; // 0 for the static texts without an id
    Kind kind;
    const char *text; // null: the caption comes from the query item list
    int x, y, w, h; // dialog units
};

// Dialog 132, in creation order.
const ControlTemplate kControls[] = {
    {0, Kind::Group, "运行参数", 6, 7, 214, 248},
    {1016, Kind::Label, "网址文件:", 21, 33, 37, 8},
    {1009, Kind::Edit, "", 60, 31, 127, 14},
    {1004, Kind::Button, "...", 189, 31, 16, 14},
    {0, Kind::LabelLeft, "*", 209, 34, 8, 8},
    {0, Kind::Label, "忽略检测:", 21, 50, 37, 8},
    {1018, Kind::Edit, "", 60, 48, 145, 14},
    {0, Kind::Label, "域名长度:", 21, 67, 37, 8},
    {1006, Kind::DigitsEdit, "", 60, 65, 22, 14},
    {0, Kind::LabelLeft, "~", 89, 70, 8, 8},
    {1007, Kind::DigitsEdit, "", 101, 65, 22, 14},
    {0, Kind::Label, "（忽略长度范围外）", 130, 68, 73, 8},
    {0, Kind::Label, "线程数量:", 21, 84, 37, 8},
    {1015, Kind::CentredEdit, "", 60, 82, 64, 14},
    {0, Kind::Label, "（1~30之间）", 130, 84, 49, 8},
    {0, Kind::Label, "间隔时间:", 21, 101, 37, 8},
    {1017, Kind::CentredEdit, "", 60, 99, 64, 14},
    {0, Kind::Label, "（秒）", 130, 100, 25, 8},
    {1034, Kind::Check, "补全www.前缀", 60, 118, 64, 10},
    {1041, Kind::Check, "双引号", 135, 118, 40, 10},
    {1027, Kind::Check, "google", 21, 143, 40, 10},
    {1028, Kind::Check, "百度外链", 89, 143, 48, 10},
    {1029, Kind::Check, nullptr, 153, 143, 48, 10},
    {1030, Kind::Check, nullptr, 21, 159, 52, 10},
    {1031, Kind::Check, nullptr, 89, 159, 52, 10},
    {1032, Kind::Check, "PR", 153, 159, 24, 10},
    {1033, Kind::Check, "百度反链", 21, 175, 48, 10},
    {1042, Kind::Check, "SEOCHINAZ反链", 89, 175, 68, 10},
    {1036, Kind::Check, nullptr, 21, 198, 72, 10},
    {1037, Kind::Check, nullptr, 115, 198, 88, 10},
    {1038, Kind::Check, nullptr, 21, 213, 72, 10},
    {1039, Kind::Check, nullptr, 115, 213, 68, 10},
    {1040, Kind::Check, nullptr, 21, 228, 84, 10},
    {1010, Kind::Button, "导入网址", 60, 271, 50, 14},
    {1003, Kind::Button, "开始查询", 115, 271, 50, 14},
    {1005, Kind::Button, "暂停", 170, 271, 50, 14},
    {1002, Kind::More, "[ 更多操作 ]", 170, 290, 50, 14},
    {0, Kind::Group, "导出过滤", 6, 315, 214, 70},
    {0, Kind::Label, "数值项目:", 21, 343, 37, 8},
    {1035, Kind::Combo, "", 60, 341, 81, 64},
    {0, Kind::Label, "数值范围:", 21, 361, 37, 8},
    {1008, Kind::DigitsEdit, "", 60, 359, 33, 14},
    {0, Kind::LabelLeft, "~", 98, 361, 8, 8},
    {1011, Kind::DigitsEdit, "", 107, 359, 33, 14},
};

const int kTabOrder[]
    = {1009, 1004, 1018, 1006, 1007, 1015, 1017, 1034, 1041, 1027, 1028, 1029, 1030, 1031, 1032,
        1033, 1036, 1037, 1038, 1039, 1040, 1010, 1003, 1005, 1002, 1035, 1008, 1011, 1042};

// The closed combo is as high as an edit; the rest of its template height is the open list.
constexpr int kComboClosedHeightDu = 14;

// Check box of each query kind 1..13.
constexpr int kKindBox[RunSettings::kKindCount + 1]
    = {0, 1027, 1028, 1029, 1030, 1031, 1032, 1033, 1036, 1037, 1038, 1039, 1040, 1042};

QString upperFirst(QString s)
{
    if (!s.isEmpty())
        s[0] = s[0].toUpper();
    return s;
}

// Captions that name a service by its host name.
QString itemCaption(int id)
{
    switch (id) {
    case 1029:
        return QueryKinds::item(3);
    case 1030:
        return QueryKinds::item(4);
    case 1031:
        return upperFirst(QueryKinds::item(5));
    default:
        if (id >= 1036 && id <= 1040)
            return upperFirst(QueryKinds::item(8 + (id - 1036)));
        return {};
    }
}

// MulDiv: the product rounded to the nearest integer.
int mulDiv(int value, int numerator, int denominator)
{
    const long long p = static_cast<long long>(value) * numerator;
    const long long half = denominator / 2;
    return static_cast<int>(p >= 0 ? (p + half) / denominator : (p - half) / denominator);
}

void plainBox(QObject *owner, const QString &text)
{
    if (Prompter *p = Prompter::instance())
        p->messageBox(owner, QString(), text, Prompter::Icon::None, false);
}

} // namespace

ControlPanel::ControlPanel(
    RunSettings &settings, RunControl &runControl, QObject *frame, QWidget *parent)
    : QWidget(parent)
    , m_settings(settings)
    , m_runControl(runControl)
    , m_frame(frame)
{
    setObjectName(QStringLiteral("runParamDlg"));
    setFont(templateFont());
    createControls();

    m_runControl.resetRun();
    loadSettings();
    button(1005)->setEnabled(false);

    auto *menu = new QMenu(QStringLiteral("更多操作"));
    const struct
    {
        const char *text;
        int id;
    } items[] = {
        {"清理重复", CmdCleanDuplicates},
        {"清理无效", CmdCleanInvalid},
        {nullptr, 0},
        {"导出无效网址", CmdExportInvalidUrls},
        {"导出有效网址", CmdExportValidUrls},
        {"导出所有网址", CmdExportAllUrls},
        {nullptr, 0},
        {"导出查询结果", CmdExportResults},
    };
    for (const auto &item : items) {
        if (!item.text)
            menu->addSeparator();
        else
            menu->addAction(QString::fromUtf8(item.text))->setData(item.id);
    }
    m_moreButton->setPopupMenu(menu, this, true, true);

    // The frame's reset after a stop or the end of a run comes here.
    m_runControl.setPanel(this);
}

ControlPanel::~ControlPanel()
{
    saveSettings();
}

QFont ControlPanel::templateFont()
{
    const QStringList installed = QFontDatabase::families();
    QString family = QStringLiteral("宋体");
    for (const QString &candidate :
        {QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("NSimSun"),
            QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Serif CJK SC"),
            QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("AR PL UMing CN")}) {
        if (installed.contains(candidate, Qt::CaseInsensitive)) {
            family = candidate;
            break;
        }
    }
    return QFont(family, 9);
}

QRect ControlPanel::dialogRect(const QFont &font, const QRect &du)
{
    // The base units of the template font's character cell: half an ideograph across (宋体's
    // Latin letters are exactly that wide) and the em height down. A fallback CJK font with wider
    // Latin letters and a taller line then keeps the layout's proportions.
    const QFontMetrics fm(font);
    const int baseX = fm.inFontUcs4(U'中')
        ? qRound(fm.horizontalAdvance(QStringLiteral("中")) / 2.0)
        : qRound(fm.horizontalAdvance(
                     QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"))
            / 52.0);
    const int baseY = QFontInfo(font).pixelSize();
    const int left = mulDiv(du.left(), baseX, 4);
    const int top = mulDiv(du.top(), baseY, 8);
    const int right = mulDiv(du.left() + du.width(), baseX, 4);
    const int bottom = mulDiv(du.top() + du.height(), baseY, 8);
    return QRect(left, top, right - left, bottom - top);
}

QSize ControlPanel::sizeHint() const
{
    return dialogRect(font(), QRect(0, 0, kWidthDu, kHeightDu)).size();
}

void ControlPanel::widenCheckBoxes()
{
    // A caption wider than its box (the fallback font's Latin letters are wider than 宋体's)
    // may use the free room to its right, up to the next control on its line or the edge of
    // its group. Place, height and the template's width as the least width are kept.
    const QFont f = font();
    QList<QRect> groups;
    QList<QRect> others;
    for (const ControlTemplate &c : kControls) {
        const QRect r = dialogRect(f, QRect(c.x, c.y, c.w, c.h));
        (c.kind == Kind::Group ? groups : others) << r;
    }
    constexpr int gap = 2;
    for (const ControlTemplate &c : kControls) {
        if (c.kind != Kind::Check)
            continue;
        QWidget *box = control(c.id);
        const QRect r = box->geometry();
        int limit = width();
        for (const QRect &g : groups) {
            if (g.contains(r.topLeft()))
                limit = qMin(limit, g.right() - 2 * gap);
        }
        for (const QRect &o : others) {
            if (o.left() > r.left() && o.top() < r.bottom() && o.bottom() > r.top())
                limit = qMin(limit, o.left() - gap);
        }
        const int wanted = qMax(r.width(), box->sizeHint().width());
        box->setFixedWidth(qMax(r.width(), qMin(wanted, limit - r.left())));
        if (box->width() < wanted)
            box->setToolTip(box->property("text").toString());
    }
}

void ControlPanel::createControls()
{
    const QFont f = font();
    const auto digits
        = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    for (const ControlTemplate &c : kControls) {
        const QString text = c.text ? QString::fromUtf8(c.text) : itemCaption(c.id);
        QRect r = dialogRect(f, QRect(c.x, c.y, c.w, c.h));
        QWidget *w = nullptr;
        switch (c.kind) {
        case Kind::Group:
            w = new QGroupBox(text, this);
            break;
        case Kind::Label:
        case Kind::LabelLeft: {
            auto *label = new QLabel(text, this);
            label->setAlignment(
                (c.kind == Kind::Label ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
            w = label;
            break;
        }
        case Kind::Edit:
        case Kind::CentredEdit:
        case Kind::DigitsEdit: {
            auto *e = new QLineEdit(this);
            if (c.kind != Kind::Edit)
                e->setAlignment(Qt::AlignCenter);
            if (c.kind == Kind::DigitsEdit)
                e->setValidator(digits);
            w = e;
            break;
        }
        case Kind::Button:
            w = new QPushButton(text, this);
            break;
        case Kind::More:
            m_moreButton = new HoverButton(text, this);
            w = m_moreButton;
            break;
        case Kind::Check:
            w = new QCheckBox(text, this);
            break;
        case Kind::Combo: {
            m_filterCombo = new QComboBox(this);
            const QRect closed = dialogRect(f, QRect(c.x, c.y, c.w, kComboClosedHeightDu));
            m_filterCombo->setMaxVisibleItems(
                qMax(1, (r.height() - closed.height()) / QFontMetrics(f).height()));
            r = closed;
            w = m_filterCombo;
            break;
        }
        }
        w->setGeometry(r);
        if (c.id != 0) {
            w->setObjectName(QStringLiteral("ctl%1").arg(c.id));
            m_controls.insert(c.id, w);
        }
    }

    widenCheckBoxes();

    for (std::size_t i = 1; i < std::size(kTabOrder); ++i)
        QWidget::setTabOrder(control(kTabOrder[i - 1]), control(kTabOrder[i]));

    connect(button(1004), &QPushButton::clicked, this, &ControlPanel::browseSiteFile);
    connect(button(1010), &QPushButton::clicked, this, &ControlPanel::importSites);
    connect(button(1003), &QPushButton::clicked, this, &ControlPanel::startOrStop);
    connect(button(1005), &QPushButton::clicked, this, &ControlPanel::pauseOrContinue);
    connect(check(1041), &QCheckBox::clicked, this, &ControlPanel::applyDoubleQuote);
    resize(sizeHint());
}

QLineEdit *ControlPanel::edit(int id) const
{
    return qobject_cast<QLineEdit *>(control(id));
}

QCheckBox *ControlPanel::check(int id) const
{
    return qobject_cast<QCheckBox *>(control(id));
}

QPushButton *ControlPanel::button(int id) const
{
    return qobject_cast<QPushButton *>(control(id));
}

bool ControlPanel::isChecked(int id) const
{
    return check(id)->isChecked();
}

void ControlPanel::setChecked(int id, int state)
{
    check(id)->setChecked(state != 0);
}

void ControlPanel::gotoControl(int id)
{
    QWidget *w = control(id);
    w->setFocus(Qt::OtherFocusReason);
    if (auto *e = qobject_cast<QLineEdit *>(w))
        e->selectAll();
}

int ControlPanel::getItemInt(int id) const
{
    const QLineEdit *e = edit(id);
    return e ? TextUtil::readDecimal(e->text().toUtf8()) : 0;
}

void ControlPanel::loadSettings()
{
    m_store = std::make_unique<SettingsStore>();
    m_store->open();
    RunSettings stored;
    stored.load(*m_store);

    // The record takes the counts, the texts, kinds 1 to 7 and the double quote now; the other
    // boxes, the filter and withWww reach it at the next Start or Import.
    m_settings.threadLimit = stored.threadLimit.load();
    m_settings.lengthMin = stored.lengthMin.load();
    m_settings.lengthMax = stored.lengthMax.load();
    m_settings.intervalSeconds = stored.intervalSeconds.load();
    m_settings.urlFilePath = stored.urlFilePath;
    m_settings.ignoreText = stored.ignoreText;
    for (int k = 1; k <= 7; ++k)
        m_settings.setKind(k, stored.kind(k));
    m_settings.doubleQuote = stored.doubleQuote.load();

    edit(1009)->setText(stored.urlFilePath);
    // The texts as the file holds them: the ignore text before lower-casing, the filter range
    // even when it is not a number.
    edit(1018)->setText(m_store->textValue(SettingsStore::Key::IgnoreText));
    edit(1006)->setText(QString::number(stored.lengthMin.load()));
    edit(1007)->setText(QString::number(stored.lengthMax.load()));
    edit(1015)->setText(QString::number(stored.threadLimit.load()));
    edit(1017)->setText(QString::number(stored.intervalSeconds.load()));
    for (int k = 1; k <= RunSettings::kKindCount; ++k)
        setChecked(kKindBox[k], stored.kind(k));
    setChecked(1034, stored.withWww.load());
    setChecked(1041, stored.doubleQuote.load());
    edit(1008)->setText(m_store->textValue(SettingsStore::Key::FilterMin));
    edit(1011)->setText(m_store->textValue(SettingsStore::Key::FilterMax));

    const QString &items = QueryKinds::itemList();
    for (int i = 0;; ++i) {
        const QString item = TextUtil::field(items, QLatin1Char(','), i);
        if (item.isEmpty())
            break;
        m_filterCombo->addItem(item);
    }
    m_filterCombo->setCurrentIndex(stored.filterItem.load());
}

bool ControlPanel::readControls(bool validate)
{
    for (int k = 1; k <= RunSettings::kKindCount; ++k)
        m_settings.kindEnabled[k] = isChecked(kKindBox[k]) ? 1 : 0;
    m_settings.withWww = isChecked(1034) ? 1 : 0;
    m_settings.doubleQuote = isChecked(1041) ? 1 : 0;

    m_settings.filterMin = getItemInt(1008);
    m_settings.filterMax = getItemInt(1011);
    m_settings.filterItem = m_filterCombo->currentIndex();

    m_settings.ignoreText = TextUtil::lowerAscii(Gbk::fromUnicode(edit(1018)->text()));

    m_settings.threadLimit = getItemInt(1015);
    m_settings.intervalSeconds = getItemInt(1017);
    if (validate && m_settings.intervalSeconds < 0) {
        control(1017)->setFocus(Qt::OtherFocusReason);
        plainBox(this, QStringLiteral("单次查询间隔时间不能小于0秒。"));
        return false;
    }

    m_settings.lengthMin = getItemInt(1006);
    m_settings.lengthMax = getItemInt(1007);
    if (validate && m_settings.lengthMin > m_settings.lengthMax) {
        Prompter::warn(this, QStringLiteral("域名尺寸范围无效！"));
        gotoControl(1006);
        return false;
    }

    m_settings.threadCount = m_settings.threadLimit.load();
    if (m_settings.threadLimit < 1) {
        if (validate) {
            control(1015)->setFocus(Qt::OtherFocusReason);
            plainBox(this, QStringLiteral("线程数量至少大于0。"));
            return false;
        }
        m_settings.threadLimit = 1;
    }

    if (m_settings.intervalSeconds < 0)
        m_settings.intervalSeconds = 0;
    return true;
}

void ControlPanel::saveSettings()
{
    if (m_store)
        writeSettings();
}

void ControlPanel::writeSettings()
{
    readControls(false);
    m_settings.save(*m_store);
    // Nobody is left to tell at this point; a store that cannot be written keeps its old file.
    m_store->sync();
    m_store.reset();
}

void ControlPanel::resetRun()
{
    m_runControl.resetRun();
    button(1003)->setText(QStringLiteral("开始查询"));
    button(1005)->setEnabled(false);
}

void ControlPanel::browseSiteFile()
{
    Prompter *p = Prompter::instance();
    if (!p)
        return;
    const QString path = p->openFileName(this, QStringLiteral("文本文件 (*.txt);;所有文件 (*)"));
    if (path.isEmpty())
        return;
    m_settings.urlFilePath = path;
    edit(1009)->setText(path);
}

void ControlPanel::importSites()
{
    m_settings.urlFilePath = edit(1009)->text();
    if (m_settings.urlFilePath.isEmpty()) {
        Prompter::warn(this, QStringLiteral("请指定导入文件路径！"));
        gotoControl(1009);
        return;
    }
    m_settings.withWww = isChecked(1034) ? 1 : 0;
    m_settings.doubleQuote = isChecked(1041) ? 1 : 0;
    button(1005)->setEnabled(true);
    postAppMessage(m_frame, WM_LOADLIST_REQUEST);
}

void ControlPanel::startOrStop()
{
    if (!m_runControl.runStarted()) {
        if (!readControls(true))
            return;
        m_runControl.start();
        button(1003)->setText(QStringLiteral("停止查询"));
    } else {
        m_runControl.stop();
        button(1003)->setText(QStringLiteral("开始查询"));
    }
}

void ControlPanel::pauseOrContinue()
{
    m_runControl.pauseContinue();
    button(1005)->setText(
        m_runControl.runState() == "PAUSE" ? QStringLiteral("继续") : QStringLiteral("暂停"));
}

void ControlPanel::applyDoubleQuote()
{
    // Workers read it during the run, so it changes at once.
    m_settings.doubleQuote = isChecked(1041) ? 1 : 0;
}

bool ControlPanel::runMoreCommand(int id)
{
    switch (id) {
    case CmdCleanDuplicates:
        postAppMessage(m_frame, WM_CLEANDUPS_REQUEST);
        return true;
    case CmdCleanInvalid:
        postAppMessage(m_frame, WM_CLEANINVALID_REQUEST);
        return true;
    case CmdExportInvalidUrls:
        postAppMessage(m_frame, WM_EXPORTURLS_REQUEST, 0, 2);
        return true;
    case CmdExportValidUrls:
        postAppMessage(m_frame, WM_EXPORTURLS_REQUEST, 0, 1);
        return true;
    case CmdExportAllUrls:
        postAppMessage(m_frame, WM_EXPORTURLS_REQUEST, 0, 0);
        return true;
    case CmdExportResults:
        postAppMessage(m_frame, WM_EXPORTRESULTS_REQUEST);
        return true;
    default:
        return false;
    }
}

bool ControlPanel::event(QEvent *e)
{
    if (e->type() == CommandEvent::eventType())
        return runMoreCommand(static_cast<CommandEvent *>(e)->id()) || QWidget::event(e);
    if (MessageEvent::isAppMessage(e)) {
        const auto *m = static_cast<const MessageEvent *>(e);
        if (m->message() == WM_RUN_RESET || (m->message() == WM_LIST_COUNT && m->lParam() == 0)) {
            resetRun();
            return true;
        }
        if (m->message() == WM_LIST_COUNT)
            return true;
    }
    return QWidget::event(e);
}
