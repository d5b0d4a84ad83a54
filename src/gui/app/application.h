// The application object: decides the application folder, keeps the utility to one running
// instance per user and runs the main window.
#pragma once

#include <QApplication>
#include <QElapsedTimer>

class CKPL_DUruvaApp : public QApplication {
public:
    CKPL_DUruvaApp(int& argc, char** argv);

    // Runs the utility until its main window is destroyed; returns the process's exit status:
    // 0 for a normal end (also without a mouse), non-zero for a failed start. A second start
    // asks the running instance to show its window and returns at once; the first sets up the
    // application folder (g_exeDir, g_portableRun) before its window starts.
    int InitInstance();

private:
    QElapsedTimer m_started;
};
