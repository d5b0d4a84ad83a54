// The mouse seen from above, drawn in main-page window coordinates: body, the two main buttons,
// wheel, DPI button and the three side buttons. The parts lie inside the highlight areas that
// the main layout gives for them, so a highlighted part can be copied by its rectangle alone.
#pragma once

#include <QColor>
#include <QPainter>
#include <QRect>

#include <array>
#include <optional>

// Areas of the parts, in the order of the logical buttons: left, right, middle, forward, back,
// DPI, fire.
using MouseParts = std::array<QRect, 7>;

// The body outline's bounding box.
QRectF MouseBounds();

// Draws the mouse; `highlighted` lights every part. `led` gives the colour of the lighting
// strips (none: unlit).
void DrawMouse(QPainter& p, const MouseParts& parts, bool highlighted,
               std::optional<QColor> led = std::nullopt);
