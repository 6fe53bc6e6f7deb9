#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class SettingsStore;
class HoverButton;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class RunControl;
class RunSettings;

// The control panel: every run setting, the site file, the run's Start/Stop and Pause/Continue
// and the list operations of the "[ 更多操作 ]" menu. A child page (the side bar docks it). It
// owns the configuration access: the store is read when the panel is built and written once
// when it goes (saveSettings(), or the destructor). It talks to the rest of the program only
// by posting messages to the frame and by handling WM_RUN_RESET and WM_LIST_COUNT.
class ControlPanel final : public QWidget
{
    Q_OBJECT

public:
    // Commands of the More button's menu.
    enum MoreCommand : int {
        CmdCleanDuplicates = 32786,
        CmdCleanInvalid = 32787,
        CmdExportInvalidUrls = 32788,
        CmdExportValidUrls = 32789,
        CmdExportAllUrls = 32790,
        CmdExportResults = 32791,
    };

    // Template size in dialog units.
    static constexpr int kWidthDu = 225;
    static constexpr int kHeightDu = 392;

    // Builds the controls and loads every setting from the store. frame receives the panel's
    // requests; it may be given later.
    ControlPanel(
        RunSettings &settings, RunControl &runControl, QObject *frame, QWidget *parent = nullptr);
    ~ControlPanel() override;

    void setFrame(QObject *frame) { m_frame = frame; }
    QObject *frame() const { return m_frame; }

    // Copies the controls into the settings record. With validate it is the Start check and may
    // refuse (message shown, focus moved, false); without it never refuses and repairs values.
    bool readControls(bool validate);
    // The decimal value of edit control id (standard decimal reader; 0 without digits).
    int getItemInt(int id) const;
    // Reads the controls without validation and writes every key, once; later calls and the
    // destructor do nothing more. The owner calls it when the program closes.
    void saveSettings();

    // The settings store the panel owns; null once the settings are saved.
    SettingsStore *store() const { return m_store.get(); }
    // The control with the given id (objectName "ctl" + id), or null.
    QWidget *control(int id) const { return m_controls.value(id); }
    // The font the template asks for, or the installed CJK font that stands in for it.
    static QFont templateFont();
    // Dialog units to pixels with the base units of font.
    static QRect dialogRect(const QFont &font, const QRect &du);

    QSize sizeHint() const override;

protected:
    bool event(QEvent *e) override;

private:
    void createControls();
    void widenCheckBoxes();
    void loadSettings();
    void writeSettings();
    void resetRun();
    void browseSiteFile();
    void importSites();
    void startOrStop();
    void pauseOrContinue();
    void applyDoubleQuote();
    bool runMoreCommand(int id);

    QLineEdit *edit(int id) const;
    QCheckBox *check(int id) const;
    QPushButton *button(int id) const;
    bool isChecked(int id) const;
    void setChecked(int id, int state);
    // The dialog manager's move to a control: focus, and an edit's text selected.
    void gotoControl(int id);

    RunSettings &m_settings;
    RunControl &m_runControl;
    QPointer<QObject> m_frame;
    std::unique_ptr<SettingsStore> m_store;
    QHash<int, QWidget *> m_controls;
    QComboBox *m_filterCombo = nullptr;
    HoverButton *m_moreButton = nullptr;
};
