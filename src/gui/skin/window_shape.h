// Window outlines from mask images: a mask pixel belongs to the window when at least one of its
// red, green and blue components is 100 or less, and is cut away when all three are above 100.
// Skins draw the window dark on a light surround.
#pragma once

#include <QRegion>
#include <QSize>

#include <future>
#include <string>

class QImage;
class QPainter;
class QWidget;

// The lightest component value that still belongs to the window.
constexpr int MASK_DARK_LIMIT = 100;

// The main window's mask image in the skin folder.
constexpr const char* MAIN_MASK_IMAGE = "/main_mask.jpg";

// Size of the main window before the skin shapes it, and when neither its mask nor its main
// page picture can be read.
constexpr int FALLBACK_WINDOW_WIDTH = 800;
constexpr int FALLBACK_WINDOW_HEIGHT = 600;

// The part of the main window that a pointer move repaints on the advanced page: the outline
// without the rectangles of the macro-name box, the event list and the macro list, so that the
// page picture is never painted over those child controls.
extern QRegion g_repaintRegion;

// The pixels of the first width x height pixels of the mask that belong to the window, as a
// region in window coordinates. Parts of that area outside the image are cut away.
QRegion RegionFromMask(const QImage& mask, int width, int height);

// Gives the window that outline and an alpha channel (see ClearOutsideShape) and repaints it.
// Call before the window is first shown.
void ApplyWindowShape(QWidget* window, const QRegion& region);

// Makes what a painter of a shaped window painted outside the outline transparent again; call
// once the picture is painted. A clip to the outline would do the same at every paint, with a
// list of spans for each row of the window.
void ClearOutsideShape(QPainter& painter, const QWidget* window);

// The main window's size and outline from "/main_mask.jpg". Without a readable mask the window is
// a plain rectangle of the size of the main page picture, "/main_normal.jpg", or of the fallback
// size when that cannot be read either. Given a cache folder, the outline kept there is taken
// when it was made from the mask as it is on disk; one made from the mask is kept there.
struct MainOutline {
    QSize size;
    QRegion region;
};
MainOutline ReadMainOutline(const std::string& cacheFolder = {});

// Reads the main outline, with g_cacheDir, on a thread of its own: beside the one that decodes
// the page images, when it has to be made from the mask.
std::future<MainOutline> ReadMainOutlineAhead();

// Sizes and shapes the main window to the outline: sets g_windowWidth and g_windowHeight, builds
// g_repaintRegion (the control rectangles must be loaded) and applies the outline.
void ShapeMainWindow(QWidget* window, const MainOutline& outline);
