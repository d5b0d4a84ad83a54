// Qt's own texts (the buttons of message boxes and file dialogs) in the interface language:
// Debian's translations of Qt (qt6-translations-l10n) through a QTranslator.
#pragma once

// Installs Qt's Chinese translation for the Chinese interface and removes it for the English
// one. Without the translation installed Qt's texts stay English.
void UseQtTranslation(bool english);
