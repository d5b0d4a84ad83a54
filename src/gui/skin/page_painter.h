// Painting of the main window: each paint starts from the current page's normal image, copies
// single items out of its over and down images according to the settings and the pointer,
// writes the layout's texts on top; the finished picture reaches the screen in one piece.
#pragma once

#include "core/skin/skin_layout.h"
#include "gui/skin/image_pieces.h"

#include <QColor>
#include <QImage>

#include <array>
#include <cstdint>
#include <vector>

class QFontMetrics;
class QPainter;
class QString;
class QWidget;

// The three images of a page: idle look, every control highlighted, every control pressed. The
// over and down images are drawn only item by item, so only their pieces inside the page's items
// are kept. The over image shows only under the pointer and in the red LED preview, so it is
// decoded at its first use instead of with the other two.
struct PageImages {
    int page = 0;
    QImage normal;
    ImagePieces down;
    // The items of the page: the header's and the page's own.
    std::vector<QRect> items;

    const ImagePieces& Over() const;

private:
    mutable ImagePieces m_over;
    mutable bool m_overLoaded = false;
};

// Text colours and the DPI bar colour of each level (the LED preview uses the same order).
inline const QColor TEXT_COLOUR(255, 255, 255);
inline const QColor HIGHLIGHT_TEXT_COLOUR(255, 0, 0);
inline const std::array<QColor, 4> DPI_LEVEL_COLOURS = {QColor(0, 0, 255), QColor(255, 0, 255),
                                                        QColor(255, 0, 0), QColor(128, 0, 255)};

// Header tab of each page, and how many texts each page writes.
constexpr std::array<int, 3> PAGE_TAB_ITEM = {9, 10, 11};
constexpr std::array<int, 3> PAGE_TEXT_COUNT = {54, 72, 33};

// The name of a function code: its layout name, or a user macro's own name for codes from 41;
// empty for a code without a name (0, above 54, or a user macro that does not exist).
QString FunctionText(int32_t code);

// Writes the text centred in the item (halvings truncated toward zero) in that colour; an empty
// text draws nothing.
void DrawCentred(QPainter& picture, const QFontMetrics& metrics, const LayoutItem& item,
                 const QString& text, const QColor& colour);

// The image set of a page (0 main, 1 advanced, 2 colour; any other value is the main page).
PageImages LoadPageImages(int page, const SkinLayouts& layouts);

// At the start: decode the images of the first paint on the thread that decodes ahead, while the
// rest of the start-up runs. The main page's normal image can go at once; the pieces of its down
// image once the layouts tell which they are.
void DecodeMainNormalAhead();
void DecodeMainDownAhead(const SkinLayouts& layouts);

// After the first paint: decodes the images of the main page and of the other pages that the
// first paint did not need, on the thread that decodes ahead, so that hovering and the first
// visit of each page find them decoded.
void DecodePageImagesAhead(const SkinLayouts& layouts);

// Copies the item's rectangle of source to the same place of the picture. Parts of the item
// outside the source copy nothing.
void CopyItemImage(QPainter& picture, const QImage& source, const LayoutItem& item);
void CopyItemImage(QPainter& picture, const ImagePieces& source, const LayoutItem& item);

void DrawPageOverlays(QPainter& picture, const PageImages& images, const SkinLayouts& layouts,
                      int page);
void DrawHeaderOverlays(QPainter& picture, const PageImages& images, const SkinLayouts& layouts,
                        int page);
// Writes the page's texts; on the advanced page it first puts the live values into four of the
// layout's texts (record button, fire time, the two event counts).
void DrawPageTexts(QPainter& picture, SkinLayouts& layouts, int page);

// Composes the current page (g_currentPage) at window size (g_windowWidth x g_windowHeight) in
// a picture of its own, kept and reused by the next call: what the window shows.
const QImage& ComposeCurrentPage(SkinLayouts& layouts);

// The window's paint: composes the current page straight into the window's back buffer, which
// the window system shows in one go when the paint ends.
void OnPaint(QWidget* window, SkinLayouts& layouts);

// A skinned window is never cleared before its paint: the paint covers every pixel.
void OnEraseBkgnd(QWidget* window);
