/*
 * Keeps at most one Qt translator installed and drops it before every language change, so repeated
 * calls never stack.
 */
#include "gui/skin/qt_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace {

std::unique_ptr<QTranslator> g_qtTranslator;

} // namespace

void UseQtTranslation(bool english)
{
    if (g_qtTranslator) {
        QCoreApplication::removeTranslator(g_qtTranslator.get());
        g_qtTranslator.reset();
    }
    if (english)
        return;
    auto translator = std::make_unique<QTranslator>();
    // The global takes ownership only once loading and installing both succeed; otherwise the
    // local translator is freed here.
    if (translator->load(QStringLiteral("qtbase_zh_CN"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(translator.get()))
        g_qtTranslator = std::move(translator);
}
