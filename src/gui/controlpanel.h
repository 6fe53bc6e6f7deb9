#pragma once

#include "core/querykind.h"
#include "core/querykindset.h"
#include "core/textencoding.h"
#include "run/listoperations.h"
#include "run/runsettings.h"

#include <QString>
#include <QWidget>

#include <array>
#include <memory>

class ProxyRotation;
class QAction;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class QValidator;
class RunControl;
class SettingsStore;

// The control panel: every run setting, the site file, the run's Start/Stop and Pause/Continue
// and the list operations of the "[ 更多操作 ]" menu. A child page (the side bar docks it),
// laid out in grids that size every control to its caption. It reads the application's
// settings store when it is built and writes it once, when the owner says (saveSettings() at
// the close). It drives the run control directly and asks for list work through its signals.
class ControlPanel final : public QWidget
{
    Q_OBJECT

public:
    // Builds the controls and loads every setting from the store.
    ControlPanel(RunSettings &settings, RunControl &runControl, SettingsStore &store,
        QWidget *parent = nullptr);
    ~ControlPanel() override;

    // Copies the controls into the settings record. With validate it is the Start check and may
    // refuse (message shown, focus moved, false); without it never refuses and repairs values.
    bool readControls(bool validate);
    // The decimal value of an edit's text (standard decimal reader; 0 without digits).
    static int itemInt(const QLineEdit *edit);
    // Reads the controls without validation and writes every key, once; later calls do nothing
    // more. The owner calls it when the program closes.
    void saveSettings();
    // The list now has this many rows; an empty list resets the run's buttons.
    void setListCount(int rows);
    // What Start does, when no run is on: the settings checked and read, the run started.
    // False when the settings were refused.
    bool startRun();
    // While a list operation runs, Start and Import are refused: the rows are about to change
    // under them.
    void setListBusy(bool busy) { m_listBusy = busy; }
    // A site file is being read: Start and another import are refused (and say why) until it
    // has ended, so a run never works on rows the import is about to replace.
    void setImporting(bool importing) { m_importing = importing; }
    // A session's table is being read: the same refusals, saying so.
    void setOpeningSession(bool opening) { m_openingSession = opening; }
    // Ticks exactly these kinds: a resumed run asks what it asked before.
    void checkKinds(QueryKindSet kinds);
    // The titles of kinds 1 to 13 in force (the service definitions'): the captions of the
    // boxes that show a title and the filter's entries.
    void setKindTitles(const QStringList &titles);
    // Why the service of each kind (1..13, at index k - 1) is gone, empty for a live one: the
    // tooltip of its check box. A retired kind can still be ticked.
    void showRetiredKinds(const QStringList &reasons);

    // Whether saveSettings() wrote the store.
    bool settingsSaved() const { return m_settingsSaved; }
    QPushButton *importButton() const { return m_importButton; }
    QPushButton *startButton() const { return m_startButton; }
    QCheckBox *kindBox(int k) const { return QueryKinds::isKind(k) ? m_kindBoxes[k] : nullptr; }
    // The font the panel asks for (宋体 9 pt), or the installed CJK font that stands in for it.
    static QFont panelFont();

    // Below its size hint the side bar scrolls rather than squeezing the controls.
    QSize minimumSizeHint() const override { return sizeHint(); }

    // Import, Start/Stop and the results export, with their shortcuts; the window makes them
    // work wherever the focus is.
    QList<QAction *> shortcutActions() const { return m_shortcutActions; }
    // Puts path in the path box and imports it, as Import does.
    void importFile(const QString &path);

Q_SIGNALS:
    void importRequested();
    void cleanDuplicatesRequested();
    void cleanInvalidRequested();
    void exportUrlsRequested(ListOperations::UrlSet set);
    void exportResultsRequested();
    void requeryFailedRequested();
    // A run is about to start with these proxies (built from the settings at Start).
    void proxiesChosen(std::shared_ptr<ProxyRotation> proxies);
    // ... and this CA file (RunSettings::caFilePath; empty: libcurl's bundle).
    void caFileChosen(const QByteArray &path);
    // What the panel did, for the status bar.
    void statusText(const QString &text);

protected:
    void changeEvent(QEvent *event) override;

private:
    void createControls();
    QWidget *createRunGroup();
    QWidget *createFilterGroup();
    void createMoreMenu();
    void createShortcuts();
    void setTabOrder();
    // Sizes the number edits for their digits in the panel's font.
    void fitEdits();
    QLineEdit *makeEdit(const char *name, Qt::Alignment alignment, int digits, bool digitsOnly);
    QCheckBox *makeCheck(const char *name, const QString &text);
    QPushButton *makeButton(const char *name, const QString &text);
    void loadSettings();
    void resetRun();
    void browseSiteFile();
    void importSites();
    // Warns and says true while a run is on or its workers still end.
    bool refuseImportWhileRunning();
    bool m_listBusy = false;
    bool refuseWhileImporting(const QString &text);
    // What an import and an export read from the panel when they are asked for; false, with
    // the problem shown, when the ignore words or (validated) a filter bound cannot be used.
    bool readImportRules();
    bool readExportFilter(bool validate);
    void startOrStop();
    void pauseOrContinue();
    void applyDoubleQuote();
    TextEncoding encodingChoice() const;
    // The dialog manager's move to a control: focus, and an edit's text selected.
    static void gotoControl(QWidget *w);
    // The box of a refused Start, the focus on the field at fault.
    void showInvalid(const RunSettings::Validation &invalid);

    RunSettings &m_settings;
    RunControl &m_runControl;
    SettingsStore &m_store;
    // What the last Start check found: the proxies and the CA file a run starts with.
    RunSettings::Validation m_validation;
    bool m_settingsSaved = false;
    bool m_importing = false;
    bool m_openingSession = false;

    QLabel *m_siteFileLabel = nullptr;
    QLineEdit *m_siteFileEdit = nullptr;
    QComboBox *m_encodingCombo = nullptr;
    QToolButton *m_browseButton = nullptr;
    QLineEdit *m_ignoreEdit = nullptr;
    QLineEdit *m_lengthMinEdit = nullptr;
    QLineEdit *m_lengthMaxEdit = nullptr;
    QLineEdit *m_threadCountEdit = nullptr;
    QLineEdit *m_intervalEdit = nullptr;
    QCheckBox *m_withWwwCheck = nullptr;
    QCheckBox *m_doubleQuoteCheck = nullptr;
    // Entry k is kind k's box; entry 0 is unused.
    std::array<QCheckBox *, QueryKinds::kCount + 1> m_kindBoxes {};
    QPushButton *m_importButton = nullptr;
    QPushButton *m_startButton = nullptr;
    QPushButton *m_pauseButton = nullptr;
    QToolButton *m_moreButton = nullptr;
    QMenu *m_moreMenu = nullptr;
    QComboBox *m_filterCombo = nullptr;
    QLineEdit *m_filterMinEdit = nullptr;
    QLineEdit *m_filterMaxEdit = nullptr;
    QValidator *m_digitsOnly = nullptr;
    QList<QAction *> m_shortcutActions;
};
