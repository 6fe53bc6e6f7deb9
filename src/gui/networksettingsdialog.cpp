/*
 * Lets the user choose how queries reach the network and stores the choice. The constructor builds
 * one radio button per row of kModeChoices, puts the proxy fields under the mode they belong to
 * and fills them from the run settings. From then on the widgets hold the state: nothing outside
 * changes until accept(), which has checkFields() read and test the fields, copies them to the run
 * settings and then saves them. A refused check or a failed save ends in showProblem() with the
 * dialog still open. The static text methods need no dialog, so other code can word the same
 * settings and problems.
 */
#include "gui/networksettingsdialog.h"

#include "core/prompter.h"
#include "core/settingsstore.h"
#include "gui/dialogparts.h"
#include "run/runsettings.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

using Mode = ProxyRotation::Mode;

// One radio button of the dialog. The table is built before any translator is asked, so it holds
// the source text, which the constructor passes through tr().
struct ModeChoice
{
    Mode mode;
    const char *objectName;
    // Marked with the context "NetworkSettingsDialog", which has to match the class whose tr()
    // looks it up; under another context the translation would not be found.
    const char *text;
};

// In the order shown.
const ModeChoice kModeChoices[] = {
    {Mode::None, "proxyNoneRadio", QT_TRANSLATE_NOOP("NetworkSettingsDialog", "不使用代理")},
    {Mode::System, "proxySystemRadio", QT_TRANSLATE_NOOP("NetworkSettingsDialog", "使用系统代理")},
    {Mode::One, "proxyOneRadio", QT_TRANSLATE_NOOP("NetworkSettingsDialog", "使用以下代理")},
    {Mode::List, "proxyListRadio", QT_TRANSLATE_NOOP("NetworkSettingsDialog", "使用代理列表")},
};

// The fields under a mode's button sit indented below it.
constexpr int kIndent = 24;

} // namespace

NetworkSettingsDialog::NetworkSettingsDialog(
    RunSettings &settings, SettingsStore &store, QWidget *parent)
    : QDialog(parent)
    , m_settings(settings)
    , m_store(store)
{
    setObjectName(QStringLiteral("networkSettingsDialog"));
    setWindowTitle(tr("网络设置"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("查询通过哪个代理服务器发出:"), this));
    // The group makes the buttons exclusive and is where the chosen mode is kept; there is no
    // member for it.
    m_modes = new QButtonGroup(this);
    m_url = new QLineEdit(this);
    m_url->setObjectName(QStringLiteral("proxyUrlEdit"));
    m_url->setPlaceholderText(tr("http://主机:端口、socks5://用户名@主机:端口"));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("proxyPasswordEdit"));
    m_password->setEchoMode(QLineEdit::Password);
    m_listFile = new QLineEdit(this);
    m_listFile->setObjectName(QStringLiteral("proxyListFileEdit"));
    m_listFile->setPlaceholderText(tr("每行一个代理地址"));
    m_browse = new QPushButton(QStringLiteral("..."), this);
    m_browse->setObjectName(QStringLiteral("proxyListBrowseButton"));

    for (const ModeChoice &choice : kModeChoices) {
        auto *button = new QRadioButton(tr(choice.text), this);
        button->setObjectName(QString::fromLatin1(choice.objectName));
        // The button's id is the enum value, which lets modeButton() and chosenMode() convert with
        // a plain cast. Qt takes the id -1 as a request to pick one itself, so no Mode may have
        // that value.
        m_modes->addButton(button, static_cast<int>(choice.mode));
        layout->addWidget(button);
        if (choice.mode == Mode::One) {
            auto *form = new QFormLayout;
            form->setContentsMargins(kIndent, 0, 0, 0);
            form->addRow(tr("地址:"), m_url);
            form->addRow(tr("密码:"), m_password);
            layout->addLayout(form);
        } else if (choice.mode == Mode::List) {
            auto *row = new QHBoxLayout;
            row->setContentsMargins(kIndent, 0, 0, 0);
            row->addWidget(m_listFile, 1);
            row->addWidget(m_browse);
            layout->addLayout(row);
        }
    }

    layout->addSpacing(8);
    layout->addWidget(new QLabel(tr("https 信任的 CA 证书文件 (PEM):"), this));
    m_caFile = new QLineEdit(m_settings.caFile, this);
    m_caFile->setObjectName(QStringLiteral("caFileEdit"));
    m_caFile->setPlaceholderText(tr("留空则只信任系统自带的证书"));
    m_caBrowse = new QPushButton(QStringLiteral("..."), this);
    m_caBrowse->setObjectName(QStringLiteral("caFileBrowseButton"));
    auto *caRow = new QHBoxLayout;
    caRow->addWidget(m_caFile, 1);
    caRow->addWidget(m_caBrowse);
    layout->addLayout(caRow);

    m_problem = DialogParts::problemLabel(this, QStringLiteral("proxyProblemLabel"));
    layout->addWidget(m_problem);

    QDialogButtonBox *buttons = DialogParts::okCancel(this);
    layout->addWidget(buttons);

    // The edits show their whole hint.
    for (QLineEdit *edit : {m_url, m_listFile, m_caFile})
        edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(edit->placeholderText()) + 24);
    // Tab goes down the dialog as it reads, whatever order the widgets were made in.
    QList<QWidget *> order;
    for (const ModeChoice &choice : kModeChoices) {
        order << modeButton(choice.mode);
        if (choice.mode == Mode::One)
            order << m_url << m_password;
        else if (choice.mode == Mode::List)
            order << m_listFile << m_browse;
    }
    order << m_caFile << m_caBrowse;
    for (QAbstractButton *b : buttons->buttons())
        order << b;
    // setTabOrder() links two widgets at a time, so the chain is made of neighbouring pairs: first
    // with second, second with third. Starting at 1 leaves a predecessor for each step.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    // A password written into the URL shows in its own, masked edit.
    QString passwordInUrl;
    m_url->setText(QString::fromUtf8(
        ProxyRotation::withoutPassword(m_settings.proxyUrl.toUtf8(), &passwordInUrl)));
    // A password stored by itself wins over one found in the URL, the same precedence
    // checkFields() gives the two edits.
    m_password->setText(
        m_settings.proxyPassword.isEmpty() ? passwordInUrl : m_settings.proxyPassword);
    m_listFile->setText(m_settings.proxyListFile);
    // Relies on a button for the stored mode: a Mode without a row in kModeChoices would give a
    // null pointer here.
    modeButton(m_settings.proxyMode)->setChecked(true);
    // Called by hand because the toggle signal is connected only below, after the first button has
    // been checked.
    updateEnabled();

    // Changing the mode toggles two buttons, the old one off and the new one on. Acting on the
    // "on" alone updates the fields once, with the new mode already the checked one.
    connect(m_modes, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on)
            updateEnabled();
    });
    connect(m_browse, &QPushButton::clicked, this, &NetworkSettingsDialog::browseListFile);
    connect(m_caBrowse, &QPushButton::clicked, this, &NetworkSettingsDialog::browseCaFile);
}

// Parses the URL together with the separately stored password so that displayUrl() gets the
// complete address. An address that does not parse is shown from its raw text instead, and the
// parser's reason is dropped, since a summary has no place for it.
QString NetworkSettingsDialog::summary(const RunSettings &settings)
{
    switch (settings.proxyMode) {
    case Mode::None:
        return tr("不使用代理");
    case Mode::System:
        return tr("使用系统代理");
    case Mode::One: {
        QString ignored;
        const auto url
            = ProxyRotation::parseUrl(settings.proxyUrl, settings.proxyPassword, &ignored);
        return tr("使用代理 ") + ProxyRotation::displayUrl(url ? *url : settings.proxyUrl.toUtf8());
    }
    case Mode::List:
        return tr("使用代理列表 ") + settings.proxyListFile;
    }
    return {};
}

// Null when no button carries the mode's id.
QAbstractButton *NetworkSettingsDialog::modeButton(Mode mode) const
{
    return m_modes->button(static_cast<int>(mode));
}

// checkedId() is -1 until a button is checked, so the result is a real Mode only after the
// constructor has checked the stored one.
Mode NetworkSettingsDialog::chosenMode() const
{
    return static_cast<Mode>(m_modes->checkedId());
}

// Disabling an edit keeps its text, so a user can switch modes and come back without typing again.
// accept() stores the fields of the modes not chosen as well.
void NetworkSettingsDialog::updateEnabled()
{
    const Mode mode = chosenMode();
    m_url->setEnabled(mode == Mode::One);
    m_password->setEnabled(mode == Mode::One);
    m_listFile->setEnabled(mode == Mode::List);
    m_browse->setEnabled(mode == Mode::List);
}

// The current text goes along as the starting path. Without a Prompter nothing happens, and an
// empty answer leaves the edit as it was.
void NetworkSettingsDialog::browseListFile()
{
    Prompter *p = Prompter::instance();
    if (!p)
        return;
    const QString path
        = p->openFileName(this, m_listFile->text(), tr("文本文件 (*.txt);;所有文件 (*)"));
    if (!path.isEmpty())
        m_listFile->setText(path);
}

void NetworkSettingsDialog::browseCaFile()
{
    Prompter *p = Prompter::instance();
    if (!p)
        return;
    const QString path
        = p->openFileName(this, m_caFile->text(), tr("证书文件 (*.pem *.crt *.cer);;所有文件 (*)"));
    if (!path.isEmpty())
        m_caFile->setText(path);
}

// Fills url and password as a side result; accept() uses them only when the returned text is
// empty. The CA file is tested first and in every mode, while the proxy fields are tested only for
// the mode that needs them. For the other modes the URL is handed back untested, only with its
// password taken out.
QString NetworkSettingsDialog::checkFields(QString *url, QString *password) const
{
    const QString caFile = m_caFile->text().trimmed();
    // Starts with a definite value, so caFileText() never reads an unset one.
    RunSettings::CaFileProblem caProblem = RunSettings::CaFileProblem::Unreadable;
    QString caSystemText;
    if (!RunSettings::checkCaFile(caFile, &caProblem, &caSystemText))
        return tr("CA 证书文件无法使用: ") + caFileText(caFile, caProblem, caSystemText);
    // The URL edit may hold a password too; the password edit, when filled in, wins.
    QString passwordInUrl;
    *url = QString::fromUtf8(
        ProxyRotation::withoutPassword(m_url->text().trimmed().toUtf8(), &passwordInUrl));
    *password = m_password->text().isEmpty() ? passwordInUrl : m_password->text();
    ProxyProblem why;
    switch (chosenMode()) {
    case Mode::None:
    case Mode::System:
        return {};
    case Mode::One: {
        if (url->isEmpty())
            return tr("请填写代理地址。");
        // Parsed without the password, so the normalised URL that is stored does not contain it;
        // the password travels in its own setting.
        const auto normal = ProxyRotation::parseUrl(*url, {}, &why);
        if (!normal)
            return tr("代理地址无效: ") + proxyProblemText(why);
        if (!password->isEmpty() && !normal->contains('@'))
            return tr("填写了密码时，代理地址须含用户名，如 http://用户名@主机:端口。");
        *url = QString::fromUtf8(*normal);
        return {};
    }
    case Mode::List:
        if (m_listFile->text().isEmpty())
            return tr("请选择代理列表文件。");
        // The list is read here only to learn whether it can be used; what was read is thrown
        // away.
        if (!ProxyRotation::readListFile(m_listFile->text(), &why))
            return tr("代理列表文件无法使用: ") + proxyProblemText(why);
        return {};
    }
    return {};
}

QString NetworkSettingsDialog::proxyProblemText(const ProxyProblem &problem)
{
    using Code = ProxyProblem::Code;
    QString why;
    switch (problem.code) {
    case Code::NoUrl:
        why = tr("没有代理地址");
        break;
    case Code::BadScheme:
        why = tr("协议“%1”不是 http、https、socks5 或 socks5h").arg(problem.value);
        break;
    case Code::HasPath:
        why = tr("代理地址不能带路径");
        break;
    case Code::NoClosingBracket:
        why = tr("IPv6 地址后缺少“]”");
        break;
    case Code::NoColonBeforePort:
        why = tr("端口前缺少“:”");
        break;
    case Code::NoHost:
        why = tr("缺少主机");
        break;
    case Code::NoPort:
        why = tr("缺少端口（主机:端口）");
        break;
    case Code::BadPort:
        why = tr("“%1”不是 1 到 65535 之间的端口").arg(problem.value);
        break;
    case Code::BadHost:
        why = tr("“%1”不是有效的主机名或地址").arg(problem.value);
        break;
    case Code::PasswordWithoutUser:
        why = tr("有密码时须有用户名（协议://用户名@主机:端口）");
        break;
    case Code::ListUnreadable:
        return tr("无法读取 %1：%2")
            .arg(QDir::toNativeSeparators(problem.path), problem.systemText);
    case Code::ListEmpty:
        return tr("%1 中没有代理地址").arg(QDir::toNativeSeparators(problem.path));
    case Code::NoListFile:
        return tr("请选择代理列表文件。");
    }
    // Both texts go in with one arg() call. A URL may contain percent escapes, and a second
    // chained call could take one for a marker.
    if (!problem.url.isEmpty())
        why = tr("%1：%2").arg(problem.url, why);
    // Lines count from 1, so 0 means the address did not come from a list file. The reason is
    // inserted last, as it may hold a URL with percent signs.
    if (problem.line > 0)
        why = tr("%1 第 %2 行：%3")
                  .arg(QDir::toNativeSeparators(problem.path))
                  .arg(problem.line)
                  .arg(why);
    return why;
}

QString NetworkSettingsDialog::caFileText(
    const QString &path, RunSettings::CaFileProblem problem, const QString &systemText)
{
    const QString shown = QDir::toNativeSeparators(path);
    switch (problem) {
    case RunSettings::CaFileProblem::Folder:
        return tr("%1 是一个文件夹").arg(shown);
    case RunSettings::CaFileProblem::Unreadable:
        return tr("无法读取 %1：%2").arg(shown, systemText);
    // Leaves the switch for the shared ending, which also gives the function a result for a value
    // outside the enum.
    case RunSettings::CaFileProblem::NoCertificate:
        break;
    }
    return tr("%1 中没有 PEM 格式的证书").arg(shown);
}

void NetworkSettingsDialog::showProblem(const QString &text)
{
    m_problem->setText(text);
    m_problem->show();
}

// Checks everything before the first setting is touched, so a refused field leaves the run
// settings as they were.
void NetworkSettingsDialog::accept()
{
    QString url;
    QString password;
    const QString problem = checkFields(&url, &password);
    if (!problem.isEmpty()) {
        showProblem(problem);
        return;
    }
    m_settings.proxyMode = chosenMode();
    m_settings.proxyUrl = url;
    m_settings.proxyPassword = password;
    m_settings.proxyListFile = m_listFile->text();
    m_settings.caFile = m_caFile->text().trimmed();

    // Saved at OK: what the user confirmed outlasts a crash before the close.
    m_store.setText(SettingsStore::Key::CaFile, m_settings.caFile);
    QString why;
    // sync() runs only when saveProxy() succeeded. If sync() is what failed, why is normally still
    // empty, and the message names the settings file instead.
    if (!m_settings.saveProxy(m_store, &why) || !m_store.sync()) {
        showProblem(tr("网络设置无法保存: ")
            + (why.isEmpty() ? tr("无法写入 ") + m_store.fileName() : why));
        return;
    }
    // The qualified call closes the dialog with the accepted result; an unqualified one would call
    // this override again.
    QDialog::accept();
}
