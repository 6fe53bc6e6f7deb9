#pragma once

#include <QObject>
#include <QSize>
#include <QString>
#include <QTimer>

class MainWindow;

// The demo's self-run for the screenshot, off unless REFSCOPE_SCREENSHOT names a PNG file: it
// presses Import, then Start once the list is loaded, and when the run has finished and every
// worker has ended it grabs the window into the file and reports finished() (exit code 1 when
// it could not); the program quits on it. With a window size (REFSCOPE_SCREENSHOT_SIZE, e.g.
// 800x500) the window takes that size and the side bar is scrolled to its end first. A view
// (REFSCOPE_SCREENSHOT_SHOW) grabs something else once the run is over: "filter" the list
// filtered by a site text, "services" the window with the 服务状态 dock, "history" (after three
// runs) the history dialog of the first row.
class ScreenshotAutorun final : public QObject
{
    Q_OBJECT

public:
    static constexpr int kPollMs = 200;
    static constexpr int kGiveUpMs = 120000;

    ScreenshotAutorun(MainWindow *frame, const QString &pngPath, QSize windowSize = {},
        const QString &view = {}, QObject *parent = nullptr);

    // "800x500" as a size; invalid for anything else.
    static QSize parseSize(const QString &text);

Q_SIGNALS:
    void finished(int exitCode);

private:
    enum class Stage { Import, Start, AwaitRunEnd, Resized, Scrolled, Showing, Shown };

    void step();
    void show();
    void grab(QWidget *widget);
    void finish(int exitCode, const QString &message);

    MainWindow *m_frame;
    QString m_path;
    QSize m_windowSize;
    QString m_view;
    int m_runsLeft = 1;
    QTimer m_poll;
    Stage m_stage = Stage::Import;
    int m_waitedMs = 0;
};
