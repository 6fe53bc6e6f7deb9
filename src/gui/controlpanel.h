#pragma once

#include "core/textencoding.h"
#include "run/listoperations.h"
#include "run/runsettings.h"

#include <QHash>
#include <QString>
#include <QWidget>

#include <memory>

class HoverButton;
class ProxyRotation;
class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QValidator;
class RunControl;
class SettingsStore;

// The control panel: every run setting, the site file, the run's Start/Stop and Pause/Continue
// and the list operations of the "[ 更多操作 ]" menu. A child page (the side bar docks it). It
// reads the application's settings store when it is built and writes it once, when the owner
// says (saveSettings() at the close). It drives the run control directly and asks for list
// work through its signals.
class ControlPanel final : public QWidget
{
    Q_OBJECT

public:
    // Every control somebody reads or drives. The news kinds stay together, in kind order.
    enum class Control {
        None,
        SiteFileLabel,
        SiteFile,
        SiteFileEncoding,
        Browse,
        Ignore,
        LengthMin,
        LengthMax,
        ThreadCount,
        Interval,
        WithWww,
        DoubleQuote,
        GoogleLinks,
        BaiduLinks,
        YahooCnLinks,
        SogouLinks,
        YahooSiteLinks,
        PageRank,
        BaiduBacklinks,
        SeoChinazLinks,
        BaiduNews,
        GoogleNews,
        SogouNews,
        SosoNews,
        YahooCnNews,
        Import,
        StartStop,
        PauseContinue,
        More,
        FilterItem,
        FilterMin,
        FilterMax,
    };
    enum class ControlKind {
        Group,
        Label,
        LabelLeft,
        Edit,
        CentredEdit,
        DigitsEdit,
        Button,
        More,
        Check,
        Combo
    };

    // Template size in dialog units.
    static constexpr int kWidthDu = 225;
    static constexpr int kHeightDu = 392;

    // Builds the controls and loads every setting from the store.
    ControlPanel(RunSettings &settings, RunControl &runControl, SettingsStore &store,
        QWidget *parent = nullptr);
    ~ControlPanel() override;

    // Copies the controls into the settings record. With validate it is the Start check and may
    // refuse (message shown, focus moved, false); without it never refuses and repairs values.
    bool readControls(bool validate);
    // The decimal value of an edit control (standard decimal reader; 0 without digits).
    int itemInt(Control id) const;
    // Reads the controls without validation and writes every key, once; later calls do nothing
    // more. The owner calls it when the program closes.
    void saveSettings();
    // The list now has this many rows; an empty list resets the run's buttons.
    void setListCount(int rows);
    // What Start does, when no run is on: the settings checked and read, the run started.
    // False when the settings were refused.
    bool startRun();
    // Ticks exactly these kinds (bit k for kind k): a resumed run asks what it asked before.
    void checkKinds(quint16 kinds);
    // Why the service of each kind (1..13, at index k - 1) is gone, empty for a live one: the
    // tooltip of its check box. A retired kind can still be ticked.
    void showRetiredKinds(const QStringList &reasons);

    // Whether saveSettings() wrote the store.
    bool settingsSaved() const { return m_settingsSaved; }
    QWidget *control(Control id) const { return m_controls.value(id); }
    // The font the template asks for, or the installed CJK font that stands in for it.
    static QFont templateFont();
    // Dialog units to pixels with the base units of font.
    static QRect dialogRect(const QFont &font, const QRect &du);

    QSize sizeHint() const override;
    // The controls sit at fixed places: below the template's size the side bar scrolls.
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

private:
    void createControls();
    QWidget *makeControl(ControlKind kind, const QString &text);
    void createMoreMenu();
    void createShortcuts();
    void widenCheckBoxes();
    void loadSettings();
    void resetRun();
    void browseSiteFile();
    void importSites();
    // Warns and says true while a run is on or its workers still end.
    bool refuseImportWhileRunning();
    // What an import and an export read from the panel when they are asked for; false, with
    // the problem shown, when the ignore words or (validated) a filter bound cannot be used.
    bool readImportRules();
    bool readExportFilter(bool validate);
    void startOrStop();
    void pauseOrContinue();
    void applyDoubleQuote();

    QLineEdit *edit(Control id) const;
    QCheckBox *check(Control id) const;
    QPushButton *button(Control id) const;
    bool isChecked(Control id) const;
    TextEncoding encodingChoice() const;
    void setChecked(Control id, int state);
    // The dialog manager's move to a control: focus, and an edit's text selected.
    void gotoControl(Control id);
    // The box of a refused Start, the focus on the field at fault.
    void showInvalid(const RunSettings::Validation &invalid);

    RunSettings &m_settings;
    RunControl &m_runControl;
    SettingsStore &m_store;
    // What the last Start check found: the proxies and the CA file a run starts with.
    RunSettings::Validation m_validation;
    bool m_settingsSaved = false;
    QHash<Control, QWidget *> m_controls;
    QComboBox *m_filterCombo = nullptr;
    QComboBox *m_encodingCombo = nullptr;
    HoverButton *m_moreButton = nullptr;
    QValidator *m_digitsOnly = nullptr;
    QList<QAction *> m_shortcutActions;
};
