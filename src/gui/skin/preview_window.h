// Runs the LED preview thread for a window: each phase repaints the whole window through a
// queued call on the window's thread.
#pragma once

class QWidget;

// Starts the preview thread for the window when none runs; returns whether it started. The
// window must call StopPreviewThread before it is destroyed (its destructor does).
bool StartWindowPreview(QWidget* window);
