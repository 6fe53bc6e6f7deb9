#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

class MainWindow;

// The demo's self-run for the screenshot, off unless REFSCOPE_SCREENSHOT names a PNG file: it
// presses Import, then Start once the list is loaded, and when the run has finished and every
// worker has ended it grabs the window into the file and reports finished() (exit code 1 when
// it could not); the program quits on it.
class ScreenshotAutorun final : public QObject
{
    Q_OBJECT

public:
    static constexpr int kPollMs = 200;
    static constexpr int kGiveUpMs = 120000;

    ScreenshotAutorun(MainWindow *frame, const QString &pngPath, QObject *parent = nullptr);

Q_SIGNALS:
    void finished(int exitCode);

private:
    void step();
    void finish(int exitCode, const QString &message);

    MainWindow *m_frame;
    QString m_path;
    QTimer m_poll;
    int m_stage = 0;
    int m_waitedMs = 0;
};
