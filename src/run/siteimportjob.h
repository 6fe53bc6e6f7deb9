#pragma once

#include "table/importedlist.h"
#include "table/sitelistimporter.h"

#include <QObject>
#include <QString>

#include <thread>

// One site file read, decoded and normalised on a thread of its own, so that the window stays
// responsive; the table takes the rows in one step once it is finished. It starts when made.
// Destroying it stops the read and waits for its thread.
class SiteImportJob final : public QObject
{
    Q_OBJECT

public:
    SiteImportJob(const QString &path, const ImportRules &rules, QObject *parent = nullptr);
    ~SiteImportJob() override;
    SiteImportJob(const SiteImportJob &) = delete;
    SiteImportJob &operator=(const SiteImportJob &) = delete;

    // Asks the read to stop; it ends as cancelled unless it had finished.
    void cancel();
    // Thousandths of the work done.
    int permille() const;
    bool isFinished() const { return m_finished; }
    // Once finished: how the read went, and its rows (taken once).
    const LoadOutcome &outcome() const { return m_outcome; }
    ImportedList takeList();

Q_SIGNALS:
    // On the thread the job belongs to, once the read has ended however it went.
    void finished();

private:
    const QString m_path;
    const ImportRules m_rules;
    ImportControl m_control;
    LoadOutcome m_outcome;
    ImportedList m_list;
    bool m_finished = false;
    // Last: it starts once everything it uses is made.
    std::thread m_thread;
};
