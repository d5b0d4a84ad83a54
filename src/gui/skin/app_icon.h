// The utility's icon: the application's, the main window's and the tray's.
#pragma once

#include <QIcon>

// The icon, read from the resources once and shared by every user.
const QIcon& AppIcon();
