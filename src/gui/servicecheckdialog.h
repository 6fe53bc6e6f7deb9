#pragma once

#include "engine/servicecheck.h"

#include <QDialog>

#include <memory>
#include <thread>

class QLabel;
class QTableWidget;

// 工具 > 检查服务: asks every ticked kind once (ServiceCheck, on a thread of its own) and shows
// a line for each: the kind, its service and what came back. A page that is not recognised is
// saved beside the settings file. Closing the dialog ends the check at once.
class ServiceCheckDialog final : public QDialog
{
    Q_OBJECT

public:
    ServiceCheckDialog(
        std::unique_ptr<ServiceCheck> check, QueryKindSet kinds, QWidget *parent = nullptr);
    ~ServiceCheckDialog() override;

    bool isDone() const { return m_done; }

private:
    void showLines(const std::vector<ServiceCheck::Line> &lines);

    std::unique_ptr<ServiceCheck> m_check;
    std::thread m_thread;
    QTableWidget *m_table = nullptr;
    QLabel *m_status = nullptr;
    bool m_done = false;
};
