#pragma once

#include <QString>

class ControlPanel;
class Dispatcher;
class ListOperations;
class ResultModel;
class SettingsStore;

// The services as the settings folder says them: the hosts (hosts/ keys), the definitions
// (built-in, the API definitions chosen in services/apis, services.json), the secrets file.
// Handed to the dispatcher and the list operations; the table's titles and the tooltips of
// retired cells and of their check boxes follow.
class ServiceSetup
{
public:
    // What went wrong reading them (a bad services.json, a secrets file others may read), to
    // tell the user; empty when nothing did.
    static QString apply(const SettingsStore &store, Dispatcher &dispatcher,
        ListOperations &operations, ResultModel &model, ControlPanel *panel);
};
