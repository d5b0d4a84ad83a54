// Drawing primitives of the default skin: the palette and the normal, over and down looks of
// every kind of control. Controls carry no text here; the window writes item texts itself.
#pragma once

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QRect>
#include <QString>

enum class Look { Normal, Over, Down };

namespace Palette {
inline const QColor WINDOW_TOP{0x15, 0x18, 0x20};
inline const QColor WINDOW_BOTTOM{0x0a, 0x0c, 0x10};
inline const QColor PANEL{0x13, 0x16, 0x1e};
inline const QColor PANEL_EDGE{0x26, 0x2c, 0x3a};
inline const QColor CONTROL{0x1b, 0x20, 0x2a};
inline const QColor CONTROL_EDGE{0x31, 0x38, 0x48};
inline const QColor CONTROL_OVER{0x25, 0x2b, 0x38};
inline const QColor ACCENT{0xff, 0x2d, 0x55};
inline const QColor ACCENT_DARK{0x4a, 0x10, 0x1e};
inline const QColor MUTED_TEXT{0x7d, 0x86, 0x99};
inline const QColor WELL{0x0b, 0x0d, 0x12};
} // namespace Palette

QColor WithAlpha(QColor colour, int alpha);

// The window's outline: a rectangle with angled corners.
QPainterPath WindowOutline(QSize size);
void DrawWindowBackground(QPainter& p, QSize size);
// A framed area that groups controls.
void DrawPanel(QPainter& p, const QRect& r);
// A sunken frame around a child control (edit box or list).
void DrawWell(QPainter& p, const QRect& r);

void DrawButton(QPainter& p, const QRect& r, Look look, bool primary = false);
void DrawTab(QPainter& p, const QRect& r, Look look);
// A text-only item that lights up under the pointer.
void DrawCaption(QPainter& p, const QRect& r, Look look);
void DrawDropdown(QPainter& p, const QRect& r, Look look);
void DrawRadio(QPainter& p, const QRect& r, Look look);
// A pill with a check box at its left; down means checked.
void DrawCheck(QPainter& p, const QRect& r, Look look);
// One step of a segmented scale; down means selected.
void DrawSegment(QPainter& p, const QRect& r, Look look);
// A slot of the DPI grid; the window fills it with the level's colour.
void DrawCell(QPainter& p, const QRect& r, Look look);
void DrawChip(QPainter& p, const QRect& r, Look look, const QColor& colour);
void DrawEndCap(QPainter& p, const QRect& r, Look look);
void DrawValue(QPainter& p, const QRect& r, Look look);
void DrawTrack(QPainter& p, const QRect& r, Look look);

enum class Glyph { Minimise, Close, Globe, Wave, Bolt, Sun, Off, Warning, Chevron };
void DrawGlyph(QPainter& p, const QRectF& r, Glyph glyph, const QColor& colour, qreal width = 1.6);
void DrawIconButton(QPainter& p, const QRect& r, Look look, Glyph glyph, bool danger);

// Static lettering of the skin (logo, scale numbers): language-neutral only.
void DrawStaticText(QPainter& p, const QRectF& r, const QString& text, int pixelSize,
                    const QColor& colour, int flags = Qt::AlignCenter, bool bold = false,
                    qreal letterSpacing = 0);
