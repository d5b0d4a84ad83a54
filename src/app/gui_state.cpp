/*
 * Defines two global QFont objects, both default-constructed at static initialization.
 */
#include "app/gui_state.h"

QFont g_fontEnglish;
QFont g_fontChinese;
