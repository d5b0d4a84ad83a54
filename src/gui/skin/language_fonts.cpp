/*
 * Keeps one font for each interface language and picks between them at each call, so a language
 * change shows at the next lookup. CreateLanguageFonts has to run before text is measured or
 * drawn, as both fonts are plain default QFonts until then.
 */
#include "gui/skin/language_fonts.h"

#include "core/model/settings_model.h"

#include <QStringList>

QFont g_fontEnglish;
QFont g_fontChinese;

const QFont& LanguageFont()
{
    // A value other than 1 selects the Chinese font.
    return g_englishUi == 1 ? g_fontEnglish : g_fontChinese;
}

void CreateLanguageFonts()
{
    // The skin's faces are Windows fonts; these Debian fonts stand in for them.
    QFont::insertSubstitutions(QStringLiteral("Consolas"),
                               {QStringLiteral("Noto Mono"), QStringLiteral("DejaVu Sans Mono"),
                                QStringLiteral("Liberation Mono")});
    QFont::insertSubstitutions(QStringLiteral("宋体"), {QStringLiteral("WenQuanYi Micro Hei"),
                                                        QStringLiteral("Noto Sans CJK SC"),
                                                        QStringLiteral("Noto Serif CJK SC")});

    g_fontEnglish = QFont(QStringLiteral("Consolas"));
    // Sizes are in pixels, not points, so the text keeps its proportion to the skin's pixel layout
    // whatever the screen's DPI.
    g_fontEnglish.setPixelSize(14);
    g_fontEnglish.setWeight(QFont::Normal);
    g_fontEnglish.setFixedPitch(true);
    g_fontEnglish.setStyleHint(QFont::TypeWriter);
    g_fontEnglish.setHintingPreference(QFont::PreferFullHinting);

    g_fontChinese = QFont(QStringLiteral("宋体"));
    g_fontChinese.setPixelSize(12);
    g_fontChinese.setWeight(QFont::Normal);
    g_fontChinese.setStyleHint(QFont::SansSerif);
    g_fontChinese.setHintingPreference(QFont::PreferFullHinting);
}
