#include "gui/skin/app_icon.h"

const QIcon& AppIcon()
{
    // Reading the picture costs as much as a small JPEG: once is enough. It is never
    // destroyed, as an icon must not go after the application object it was made under.
    static const QIcon* const icon = new QIcon(QStringLiteral(":/tz608.png"));
    return *icon;
}
