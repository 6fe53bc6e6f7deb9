/*
 * Builds a small form for a server address and a password and turns what was typed into a
 * SessionLocation. OK runs accept(), which parses the address first; only an address that parses
 * reaches the base class and its accepted signal, so a handler of that signal can read location()
 * without a check of its own.
 */
#include "gui/serversessiondialog.h"

#include "gui/reasontext.h"

#include "gui/dialogparts.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

ServerSessionDialog::ServerSessionDialog(
    const QString &url, const QString &problem, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("serverSessionDialog"));
    setWindowTitle(tr("打开服务器会话"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(
        tr("多台机器共用一个 PostgreSQL 服务器上的会话，一起查询同一个网址列表。"), this));
    m_url = new QLineEdit(url, this);
    m_url->setObjectName(QStringLiteral("serverUrlEdit"));
    m_url->setPlaceholderText(tr("postgresql://用户名@主机:端口/数据库?session=名称"));
    m_url->setMinimumWidth(m_url->fontMetrics().averageCharWidth() * 60);
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("serverPasswordEdit"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setPlaceholderText(tr("留空时使用 PGPASSWORD 或 ~/.pgpass"));
    auto *form = new QFormLayout;
    form->addRow(tr("地址:"), m_url);
    form->addRow(tr("密码:"), m_password);
    layout->addLayout(form);

    m_problem = DialogParts::problemLabel(this, QStringLiteral("serverProblemLabel"));
    layout->addWidget(m_problem);
    // A reason handed in by the caller goes the same way as one found in accept(), so the dialog
    // can open with the last failure already shown.
    if (!problem.isEmpty())
        showProblem(problem);

    layout->addWidget(DialogParts::okCancel(this));
}

void ServerSessionDialog::showProblem(const QString &text)
{
    m_problem->setText(text);
    m_problem->show();
}

void ServerSessionDialog::accept()
{
    SessionLocation location;
    SessionLocation::UrlProblem problem;
    if (!SessionLocation::parseServerUrl(m_url->text().trimmed(), &location, &problem)) {
        showProblem(tr("地址无法使用：") + ReasonText::serverUrl(problem));
        return;
    }
    // A password written into the URL leaves the edit, so that it is not left on the screen.
    if (!location.password.isEmpty()) {
        m_url->setText(location.displayName());
        // A typed password wins over one in the address: with "a" in the address and "b" in the
        // field, "b" stays.
        if (m_password->text().isEmpty())
            m_password->setText(location.password);
    }
    // An empty field gives an empty password.
    location.password = m_password->text();
    // Stored before the base call, whose accepted signal makes callers read it.
    m_location = location;
    QDialog::accept();
}
