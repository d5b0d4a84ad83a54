// Gives a test's application folder the build's skin (layout files and images) as a link, so
// that a main window started there can load its layouts and shape itself.
#pragma once

#include <QFile>
#include <QString>

inline bool LinkShippedSkins(const QString& appFolder)
{
    return QFile::link(QStringLiteral(TZ608_OUTPUT_DIR "/skins"), appFolder + "/skins");
}
