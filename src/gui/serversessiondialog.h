#pragma once

#include "store/sessionlocation.h"

#include <QDialog>

class QLabel;
class QLineEdit;

// "打开服务器会话": a session on a PostgreSQL server that several machines share, given as a
// URL and a masked password. OK checks the URL and closes; what cannot be used is told in the
// dialog, which stays open. An empty password leaves it to PGPASSWORD or ~/.pgpass. The
// password is never shown again nor stored.
class ServerSessionDialog final : public QDialog
{
    Q_OBJECT

public:
    // url: the URL to start from (without its password), problem: why the last try failed.
    explicit ServerSessionDialog(
        const QString &url = {}, const QString &problem = {}, QWidget *parent = nullptr);

    // After OK: where the session is, with the password given.
    const SessionLocation &location() const { return m_location; }

    void accept() override;

private:
    void showProblem(const QString &text);

    QLineEdit *m_url = nullptr;
    QLineEdit *m_password = nullptr;
    QLabel *m_problem = nullptr;
    SessionLocation m_location;
};
