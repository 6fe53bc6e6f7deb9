#pragma once

#include "store/reportdata.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class SessionControl;

// 文件 > 导出报告: which list or group, the date the second change is counted from, the file
// (.html or .pdf, chosen through the prompter). OK writes the report; the dialog stays open with
// the reason when it cannot.
class ReportDialog final : public QDialog
{
    Q_OBJECT

public:
    ReportDialog(SessionControl &session, QWidget *parent = nullptr);

    // What the window's status bar says once the report is written.
    QString outcomeText() const { return m_outcome; }
    // Why a report could not be made, as the window says it.
    static QString problemText(ReportData::Problem problem, const QString &storeError);

    void accept() override;

private:
    void chooseFile();
    void showProblem(const QString &text);
    ReportData::Request request() const;

    SessionControl &m_session;
    QComboBox *m_scope = nullptr;
    QCheckBox *m_sinceCheck = nullptr;
    QDateEdit *m_since = nullptr;
    QLineEdit *m_file = nullptr;
    QLabel *m_problem = nullptr;
    QString m_outcome;
};
