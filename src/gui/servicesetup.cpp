/*
 * Reads the hosts, the definitions and the secrets that the settings point to, and hands them to
 * the dispatcher, the list operations, the table model and, when there is one, the panel. A
 * problem with the definitions or the secrets does not stop it: what was read is still handed on,
 * and the problems come back as one text.
 */
#include "gui/servicesetup.h"

#include "gui/reasontext.h"

#include "core/querykind.h"
#include "core/secretsfile.h"
#include "core/settingsstore.h"
#include "engine/servicecatalog.h"
#include "engine/servicedefinitions.h"
#include "engine/servicehosts.h"
#include "gui/controlpanel.h"
#include "run/dispatcher.h"
#include "run/listoperations.h"
#include "table/resultmodel.h"

#include <QCoreApplication>
#include <QStringList>

QString ServiceSetup::apply(const SettingsStore &store, Dispatcher &dispatcher,
    ListOperations &operations, ResultModel &model, ControlPanel *panel)
{
    // Built anew at each call and const, so one object can be shared by the dispatcher and the
    // operations.
    const auto hosts = std::make_shared<const ServiceHosts>(ServiceHosts::load(store));
    QStringList apis;
    for (const QString &name : store.textValue(ServiceDefinitions::apiSettingsKey())
                                   .split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // Blanks around a name are cut and names that are not known are dropped without a message.
        if (ServiceDefinitions::apiNames().contains(name.trimmed()))
            apis << name.trimmed();
    }
    DefinitionProblem definitionsError;
    const auto definitions = std::make_shared<const ServiceDefinitions>(
        ServiceDefinitions::inForce(
            ServiceDefinitions::overridePathBeside(SettingsStore::filePath()), apis,
            &definitionsError)
            ->withUserAgent(store.textValue(SettingsStore::Key::UserAgent).toUtf8()));
    SecretFileProblem secretsError;
    const auto secrets = std::make_shared<const SecretValues>(
        SecretsFile(SecretsFile::pathBeside(SettingsStore::filePath())).read(&secretsError));

    dispatcher.setHosts(hosts);
    dispatcher.setDefinitions(definitions);
    dispatcher.setSecrets(secrets);
    operations.setHosts(hosts);
    operations.setDefinitions(definitions);
    QStringList titles;
    QStringList retired;
    // Kinds count from 1 but the lists from 0, so kind k stands at k - 1. A kind still in service
    // adds an empty reason, which keeps both lists in step.
    for (int k = 1; k <= ServiceDefinitions::kKindCount; ++k) {
        const ServiceDefinition &def = definitions->kind(k);
        titles << def.title;
        // Retirement depends on the hosts too, so a changed host can bring a kind back; the empty
        // reason below then clears the one set by an earlier call.
        const bool gone = ServiceCatalog::isRetiredAt(def, *hosts);
        retired << (gone ? def.retiredReason : QString());
        model.setRetiredReason(QueryKinds::columnOf(k), gone ? def.retiredReason : QString());
    }
    model.setQueryTitles(titles);
    if (panel) {
        panel->setKindTitles(titles);
        panel->showRetiredKinds(retired);
    }

    QStringList problems;
    if (!definitionsError.isNone())
        problems << QCoreApplication::translate(
                        "ServiceSetup", "服务定义文件有误，已使用内置定义：\n\n")
                + ReasonText::definitions(definitionsError);
    if (!secretsError.isNone())
        problems << QCoreApplication::translate("ServiceSetup", "无法读取 API 密钥：")
                + ReasonText::secretFile(secretsError);
    return problems.join(QStringLiteral("\n\n"));
}
