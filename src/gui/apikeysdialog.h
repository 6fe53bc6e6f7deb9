#pragma once

#include <QDialog>
#include <QList>
#include <QMap>

class QCheckBox;
class QLabel;
class QLineEdit;
class ServiceDefinitions;
class SettingsStore;

// 工具 > API 密钥: which API definitions shipped with the program are used, and the keys the
// definitions name. A key is typed into a masked field and kept in the owner-only secrets file
// beside the settings (SecretsFile); a saved key is never shown again, an empty field keeps it.
class ApiKeysDialog final : public QDialog
{
    Q_OBJECT

public:
    // The definitions in force name the keys beside those of the shipped APIs; the choice of
    // APIs is saved to store at OK.
    ApiKeysDialog(
        const ServiceDefinitions &inForce, SettingsStore &store, QWidget *parent = nullptr);

    void accept() override;

private:
    SettingsStore &m_store;
    QMap<QString, QCheckBox *> m_apis;
    QMap<QString, QLineEdit *> m_keys;
    QLabel *m_problem = nullptr;
};
