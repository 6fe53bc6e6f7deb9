#pragma once

#include "engine/proxyrotation.h"
#include "run/runsettings.h"

#include <QDialog>

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class SettingsStore;

// "网络设置": which proxy the queries go through, and the CA file trusted for https. OK checks
// what the chosen mode needs (a proxy URL, a readable list file) and the CA file, writes the
// run settings and the settings file and closes; what cannot be used is told in the dialog,
// which stays open. The password edit is masked; the password is kept beside the settings
// file, never in it.
class NetworkSettingsDialog final : public QDialog
{
    Q_OBJECT

public:
    NetworkSettingsDialog(RunSettings &settings, SettingsStore &store, QWidget *parent = nullptr);

    // The proxy settings in a few words, a password as "***": "不使用代理",
    // "使用系统代理", "使用代理 URL", "使用代理列表 FILE".
    static QString summary(const RunSettings &settings);
    // Why a proxy address, a list file or the CA file cannot be used, in the window's words.
    static QString proxyProblemText(const ProxyProblem &problem);
    static QString caFileText(
        const QString &path, RunSettings::CaFileProblem problem, const QString &systemText);

    void accept() override;

private:
    QAbstractButton *modeButton(ProxyRotation::Mode mode) const;
    ProxyRotation::Mode chosenMode() const;
    void updateEnabled();
    void browseListFile();
    void browseCaFile();
    // The reason, in the user's words, why OK cannot take the fields; empty when it can.
    QString checkFields(QString *url, QString *password) const;
    void showProblem(const QString &text);

    RunSettings &m_settings;
    SettingsStore &m_store;
    QButtonGroup *m_modes = nullptr;
    QLineEdit *m_url = nullptr;
    QLineEdit *m_password = nullptr;
    QLineEdit *m_listFile = nullptr;
    QPushButton *m_browse = nullptr;
    QLineEdit *m_caFile = nullptr;
    QPushButton *m_caBrowse = nullptr;
    QLabel *m_problem = nullptr;
};
