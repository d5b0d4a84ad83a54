// A virtual TZ-608 for a main window to find at start-up: tz608-sim announcing itself in the
// folder the gui tests look for virtual mice in.
#pragma once

#include "../e2e/sim_process.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <memory>

inline std::unique_ptr<SimProcess> StartVirtualMouse()
{
    const QString dir = QString::fromLocal8Bit(qgetenv("TZ608_VIRTUAL_DIR"));
    QDir().mkpath(dir);
    // Mice of earlier tests in this run are gone, but a killed one leaves its socket file; the
    // window is to find this mouse only.
    for (const QString& name : QDir(dir).entryList({"*.sock"}, QDir::System))
        QFile::remove(dir + '/' + name);
    return std::make_unique<SimProcess>(dir.toStdString(), (dir + "/sim.log").toStdString());
}
