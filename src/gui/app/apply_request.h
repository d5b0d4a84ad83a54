// A profile applied at the request of the command-line tool: the same as a click on the profile
// button and then on Apply.
#pragma once

#include <QString>

class CKPL_DUruvaDlg;

// Makes profile (1..5) current, loads it, sends it to the mouse and saves it, and repaints the
// window. Returns an empty text, or why it could not (the message the window would show).
QString ApplyRequestedProfile(CKPL_DUruvaDlg& window, int profile);
