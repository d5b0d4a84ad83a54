// A profile applied at the request of the command-line tool: the same as a click on the profile
// button and then on Apply.
#pragma once

#include "gui/app/single_instance.h"

#include <QString>

class CKPL_DUruvaDlg;

// Makes profile (1..5) current, loads it, sends it to the mouse and saves it, and repaints the
// window. Says why it could not (the message the window would show), and whether the mouse has
// the profile all the same (sent, but the save failed).
SingleInstance::ApplyOutcome ApplyRequestedProfile(CKPL_DUruvaDlg& window, int profile);
