#pragma once

#include "engine/definitionproblem.h"
#include "engine/servicedefinition.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>

// The 13 query kinds as data: built into the program (a resource) and overridable, field by
// field, by a JSON file of the same form (`services.json` beside the settings file, or a file
// the batch command names). Immutable once made; shared by the workers.
class ServiceDefinitions
{
public:
    static constexpr int kKindCount = 13;

    // The built-in definitions.
    static const ServiceDefinitions &builtIn();
    // The built-in definitions with the file's fields over them. A missing file is no error;
    // a bad one gives the built-in definitions and an error that names the file, the kind and
    // the field.
    static std::shared_ptr<const ServiceDefinitions> inForce(
        const QString &overridePath, QString *error);
    // The same with the chosen API definitions shipped with the program (apiNames) between
    // the built-in ones and the file.
    static std::shared_ptr<const ServiceDefinitions> inForce(
        const QString &overridePath, const QStringList &apis, QString *error);
    // The same with why as a value, for the window and the batch to word.
    static std::shared_ptr<const ServiceDefinitions> inForce(
        const QString &overridePath, const QStringList &apis, DefinitionProblem *problem);
    // The API definitions shipped with the program, by name ("openpagerank", "google-cse"):
    // each a file of the override form (src/res/services-NAME.json), off unless chosen.
    static QStringList apiNames();
    static QByteArray apiDefinition(const QString &name);
    // The settings key that names the chosen ones, separated by ",".
    static QString apiSettingsKey() { return QStringLiteral("services/apis"); }

    // `services.json` in the settings file's folder.
    static QString overridePathBeside(const QString &settingsFile);

    // Full definitions from JSON text; nothing and an error when the text is not valid.
    static std::optional<ServiceDefinitions> fromJson(const QByteArray &json, QString *error);
    static std::optional<ServiceDefinitions> fromJson(
        const QByteArray &json, DefinitionProblem *problem);
    // These definitions with the fields of json over them, or nothing and an error.
    std::optional<ServiceDefinitions> overriddenBy(
        const QByteArray &json, const QString &fileName, QString *error) const;
    std::optional<ServiceDefinitions> overriddenBy(
        const QByteArray &json, const QString &fileName, DefinitionProblem *problem) const;
    // A problem in the words of logs and the tests: the file, the kind, the field, the rule.
    static QString describe(const DefinitionProblem &problem);
    // Every field of every kind, in the form the override file takes.
    QByteArray toJson() const;

    // The names of the secrets ({secret:NAME}) the definition's request takes, in order.
    static QStringList secretNames(const ServiceDefinition &def);

    // These definitions with every kind's User-Agent replaced by agent (the settings' override);
    // unchanged for an empty agent or one that is not printable ASCII.
    ServiceDefinitions withUserAgent(const QByteArray &agent) const;

    // Kind 1..13; an empty definition for any other number.
    const ServiceDefinition &kind(int k) const;

private:
    std::array<ServiceDefinition, kKindCount + 1> m_kinds;
};
