// The lighting page: LED modes and the preview of the mouse's lighting.
#include "core/model/pointer_state.h"
#include "mouse_art.h"
#include "skin_pages.h"

#include <QRadialGradient>

QImage PaintColourPage(const SkinLayouts& layouts, Look pageLook, std::optional<QColor> led)
{
    QImage image = NewWindowImage(layouts, pageLook);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    auto rect = [&](int k) { return ToQRect(layouts.m_colourItems[k]); };

    DrawPanel(p, QRect(24, 122, 576, 474));
    DrawPanel(p, QRect(616, 122, 360, 474));

    // In the order of items 0 to 3, since the loop uses one index for both button and glyph.
    const Glyph modeGlyphs[4] = {Glyph::Wave, Glyph::Bolt, Glyph::Sun, Glyph::Off};
    for (int k = 0; k < 4; ++k) {
        const QRect r = rect(k);
        const Look look = PageItemLook(PAGE_COLOUR, k, pageLook);
        DrawButton(p, r, look);
        DrawGlyph(p, QRectF(r.left() + 14, r.center().y() - 9, 18, 18), modeGlyphs[k],
                  look == Look::Normal ? Palette::MUTED_TEXT : Palette::ACCENT, 1.8);
    }
    const QRect info = rect(4);
    DrawCaption(p, info, PageItemLook(PAGE_COLOUR, 4, pageLook));
    p.setPen(QPen(Palette::CONTROL_EDGE, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(info).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    DrawValue(p, rect(9), Look::Normal);

    // The preview: a dark stage with the mouse lit in the LED colour.
    const QRect stage = rect(11);
    QRadialGradient floor(QPointF(stage.center()), stage.width() * 0.6);
    floor.setColorAt(0, QColor(0x1a, 0x1e, 0x27));
    floor.setColorAt(1, QColor(0x0b, 0x0d, 0x11));
    p.setPen(QPen(Palette::CONTROL_EDGE, 1));
    p.setBrush(floor);
    p.drawRoundedRect(QRectF(stage).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    p.save();
    // Keeps the mouse's light spill inside the stage and off its border. The clip is set before
    // the translation because the stage is in window coordinates.
    p.setClipRect(stage.adjusted(1, 1, -1, -1));
    const QRectF mouse = MouseBounds();
    // Moves the centre of the body onto the centre of the stage. The body is centred at (164,
    // 333), so a stage centred at (796, 350) would shift everything by (632, 17).
    p.translate(QPointF(stage.center()) - mouse.center());
    MouseParts parts; // the parts sit where the main page shows them
    // Main-page items 115 to 121 must be in MouseParts order. They stay untranslated because the
    // painter shifts them together with the body.
    for (int i = 0; i < 7; ++i)
        parts[i] = ToQRect(layouts.m_mainItems[115 + i]);
    DrawMouse(p, parts, false, led);
    // Drops both the clip and the shift.
    p.restore();
    return image;
}
