// The parts of the application state that are window-system objects.
#pragma once

#include <QFont>

// Text drawn on the skin and the macro panel's edit controls use the font of the interface
// language; the main window creates both at start-up.
extern QFont g_fontEnglish;
extern QFont g_fontChinese;

// The font of the interface language (g_englishUi).
const QFont& LanguageFont();

// Creates both fonts: the skin names Windows faces ("Consolas", "宋体"), for which installed
// fonts stand in through font substitution.
void CreateLanguageFonts();
