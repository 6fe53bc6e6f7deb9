#pragma once

#include "store/sessionlocation.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class SessionStore;

// 工具 > 变化提醒: the rules of a list of the session (a fall or rise of more than a percentage
// or an amount, a cell turning 被拦截 or 失败, a count reaching 0) and the webhook its changes are
// posted to: a generic JSON receiver, or a DingTalk or WeCom group robot. The robot's token is
// typed into a masked field and kept in the owner-only secrets file, named in the URL as
// {secret:NAME}; a saved token is never shown again, an empty field keeps it.
class AlertRulesDialog final : public QDialog
{
    Q_OBJECT

public:
    AlertRulesDialog(
        const SessionLocation &location, const QString &secretsPath, QWidget *parent = nullptr);
    ~AlertRulesDialog() override;

    // The secret a list's robot token is kept under.
    static QString tokenName(qint64 listId);
    // The robot's URL with its token named.
    static QString robotUrl(int templateIndex, qint64 listId);

    // Saves the rules and the webhook shown; false, with the reason shown, when it cannot.
    bool save();

private:
    void showList();
    void showTemplate();
    qint64 currentList() const;

    std::unique_ptr<SessionStore> m_store;
    QString m_secretsPath;
    QComboBox *m_list = nullptr;
    QSpinBox *m_fallPercent = nullptr;
    QSpinBox *m_risePercent = nullptr;
    QSpinBox *m_fallAmount = nullptr;
    QSpinBox *m_riseAmount = nullptr;
    QCheckBox *m_blocked = nullptr;
    QCheckBox *m_failed = nullptr;
    QCheckBox *m_zero = nullptr;
    QComboBox *m_template = nullptr;
    QLineEdit *m_url = nullptr;
    QLineEdit *m_token = nullptr;
    QLabel *m_status = nullptr;
};
