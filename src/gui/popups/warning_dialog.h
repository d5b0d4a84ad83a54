// The skinned confirmation shown before the function menu opens when no other button keeps the
// primary-click function.
#pragma once

class QWidget;

constexpr int WARNING_CONFIRM = 1; // IDOK
constexpr int WARNING_CANCEL = 2;  // IDCANCEL

// Shows the warning dialog modally at (g_popupX, g_popupY); returns WARNING_CONFIRM,
// WARNING_CANCEL, or 0 when it ended another way (closed, or the utility ended meanwhile).
int ShowWarningDialog(QWidget* mainWindow);
