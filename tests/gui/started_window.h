// A main window started the way the utility starts it: over an application folder of its own
// with the build's skin, and with a virtual mouse to find.
#pragma once

#include "core/device/device_link.h"
#include "core/model/settings_model.h"
#include "gui/main_window/main_dialog.h"
#include "shipped_skins.h"
#include "virtual_mouse.h"

#include <QTemporaryDir>

struct StartedWindow {
    // Runs the window's initialisation; false when it did not come up.
    bool Start()
    {
        if (mouse->SocketPath().empty() || !folder.isValid() || !LinkShippedSkins(folder.path()))
            return false;
        g_exeDir = folder.path().toStdString();
        CloseMouseChannels(); // as in a fresh process, whatever windows earlier tests started
        dialog.OnInitDialog();
        return !dialog.IsDestroyed();
    }

    // Declared first, so it goes last: the window stops its device threads before.
    std::unique_ptr<SimProcess> mouse = StartVirtualMouse();
    QTemporaryDir folder;
    CKPL_DUruvaDlg dialog;
};
