/*
 * Offers the APIs that can replace web queries and a masked field for each secret they need. The
 * constructor lays each API's definition over the built-in ones and makes boxes and fields from
 * the kinds that come out changed, then adds the secrets of the definitions in force. accept()
 * stores typed secrets first and the choice of APIs after that, so when a secret is refused or
 * cannot be stored, the settings stay as they were and the dialog stays open.
 */
#include "gui/apikeysdialog.h"

#include "gui/reasontext.h"

#include "core/secretsfile.h"
#include "core/settingsstore.h"
#include "engine/servicedefinitions.h"
#include "gui/dialogparts.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

QString secretsPath()
{
    return SecretsFile::pathBeside(SettingsStore::filePath());
}

} // namespace

// The definitions are read only here, but the settings store is kept by reference for accept() and
// has to outlive the dialog.
ApiKeysDialog::ApiKeysDialog(
    const ServiceDefinitions &inForce, SettingsStore &store, QWidget *parent)
    : QDialog(parent)
    , m_store(store)
{
    setObjectName(QStringLiteral("apiKeysDialog"));
    setWindowTitle(tr("API 密钥"));
    auto *layout = new QVBoxLayout(this);

    // The choice is one text with commas between the names. Empty parts are skipped, so an empty
    // setting chooses nothing.
    const QStringList chosen = m_store.textValue(ServiceDefinitions::apiSettingsKey())
                                   .split(QLatin1Char(','), Qt::SkipEmptyParts);
    QStringList names;
    layout->addWidget(new QLabel(tr("用以下接口代替网页查询（需要各自的 API 密钥）:"), this));
    for (const QString &api : ServiceDefinitions::apiNames()) {
        QString error;
        // Each API starts from fresh built-in definitions, so a difference found below comes from
        // that API alone. One whose definition cannot be applied gets no box.
        const auto defs = ServiceDefinitions::builtIn().overriddenBy(
            ServiceDefinitions::apiDefinition(api), api, &error);
        if (!defs)
            continue;
        for (int k = 1; k <= ServiceDefinitions::kKindCount; ++k) {
            const ServiceDefinition &def = defs->kind(k);
            // An unchanged kind is one this API does not answer.
            if (def == ServiceDefinitions::builtIn().kind(k))
                continue;
            auto *box = new QCheckBox(tr("%1 查询 %2").arg(def.service, def.title), this);
            box->setObjectName(QStringLiteral("apiCheck_") + api);
            box->setChecked(chosen.contains(api));
            layout->addWidget(box);
            m_apis.insert(api, box);
            // A secret used by several kinds or APIs gets one field, since the fields are kept by
            // name.
            for (const QString &n : ServiceDefinitions::secretNames(def)) {
                if (!names.contains(n))
                    names << n;
            }
        }
    }
    // The definitions in force may use secrets that none of the APIs above names.
    for (int k = 1; k <= ServiceDefinitions::kKindCount; ++k) {
        for (const QString &n : ServiceDefinitions::secretNames(inForce.kind(k))) {
            if (!names.contains(n))
                names << n;
        }
    }

    SecretFileProblem readError;
    const SecretValues saved = SecretsFile(secretsPath()).read(&readError);
    auto *form = new QFormLayout;
    for (const QString &name : names) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("secretEdit_") + name);
        edit->setEchoMode(QLineEdit::Password);
        // A saved value never reaches the field; the placeholder alone tells that there is one.
        edit->setPlaceholderText(saved.contains(name) ? tr("已保存（留空则不变）") : tr("未设置"));
        form->addRow(name + QLatin1Char(':'), edit);
        m_keys.insert(name, edit);
    }
    layout->addLayout(form);
    layout->addWidget(new QLabel(tr("密钥保存在只有您能读取的文件中：") + secretsPath(), this));
    m_problem = DialogParts::problemLabel(this, QStringLiteral("apiKeysProblem"));
    if (!readError.isNone()) {
        m_problem->setText(ReasonText::secretFile(readError));
        m_problem->show();
    }
    layout->addWidget(m_problem);
    layout->addWidget(DialogParts::okCancel(this));
}

void ApiKeysDialog::accept()
{
    SecretFileProblem error;
    // Typed values are laid over what the file holds now, not over what was read when the dialog
    // opened.
    SecretValues secrets = SecretsFile(secretsPath()).read(&error);
    bool changed = false;
    for (auto it = m_keys.begin(); it != m_keys.end(); ++it) {
        const QByteArray value = it.value()->text().trimmed().toUtf8();
        // An empty field keeps the saved secret, so a secret cannot be removed here.
        if (value.isEmpty())
            continue;
        // Leaves before anything is stored: one bad value also holds back the good ones typed
        // beside it.
        if (!SecretsFile::isValidValue(value)) {
            m_problem->setText(tr("%1 含有不能保存的字符").arg(it.key()));
            m_problem->show();
            return;
        }
        secrets.insert(it.key(), value);
        changed = true;
    }
    // With nothing typed the secrets file is not written, and a change of the boxes alone goes
    // straight to the settings.
    if (changed && !SecretsFile(secretsPath()).store(secrets, &error)) {
        m_problem->setText(ReasonText::secretFile(error));
        m_problem->show();
        return;
    }
    QStringList chosen;
    for (auto it = m_apis.begin(); it != m_apis.end(); ++it) {
        if (it.value()->isChecked() && !chosen.contains(it.key()))
            chosen << it.key();
    }
    // With no box checked this stores an empty text, which the constructor reads back as no
    // choice.
    m_store.setText(ServiceDefinitions::apiSettingsKey(), chosen.join(QLatin1Char(',')));
    m_store.sync();
    QDialog::accept();
}
