// A virtual TZ-608 for a main window to find at start-up: tz608-sim announcing itself in the
// folder the gui tests look for virtual mice in.
#pragma once

#include "../e2e/sim_process.h"

#include <QByteArray>
#include <QDir>

#include <memory>

inline std::unique_ptr<SimProcess> StartVirtualMouse()
{
    const QString dir = QString::fromLocal8Bit(qgetenv("TZ608_VIRTUAL_DIR"));
    QDir().mkpath(dir);
    return std::make_unique<SimProcess>(dir.toStdString(), (dir + "/sim.log").toStdString());
}
