#include "gui/skin/window_shape.h"

#include "core/model/settings_model.h"
#include "core/platform/files/file_identity.h"
#include "core/skin/outline_cache.h"
#include "core/skin/skin_layout.h"
#include "gui/skin/skin_image.h"

#include <QImage>
#include <QPainter>
#include <QRect>
#include <QWidget>

#include <algorithm>
#include <vector>

QRegion g_repaintRegion;

namespace {

bool IsDark(QRgb pixel)
{
    return qRed(pixel) <= MASK_DARK_LIMIT || qGreen(pixel) <= MASK_DARK_LIMIT ||
           qBlue(pixel) <= MASK_DARK_LIMIT;
}

// The runs of dark pixels of one row, as [begin, end) pairs.
void DarkRuns(const QRgb* row, int width, std::vector<int>& runs)
{
    runs.clear();
    int x = 0;
    while (x < width) {
        while (x < width && !IsDark(row[x]))
            ++x;
        if (x == width)
            break;
        const int begin = x;
        while (x < width && IsDark(row[x]))
            ++x;
        runs.push_back(begin);
        runs.push_back(x);
    }
}

} // namespace

QRegion RegionFromMask(const QImage& mask, int width, int height)
{
    if (mask.isNull() || width <= 0 || height <= 0)
        return {};
    const QImage pixels =
        mask.format() == QImage::Format_RGB32 || mask.format() == QImage::Format_ARGB32
            ? mask
            : mask.convertToFormat(QImage::Format_RGB32);
    const int w = std::min(width, pixels.width());
    const int h = std::min(height, pixels.height());

    // Rows with the same runs as the row above extend that band downwards; the bands, sorted
    // top to bottom and left to right, are the region's rectangles.
    std::vector<QRect> rects;
    std::vector<int> runs;
    std::vector<int> bandRuns;
    size_t bandStart = 0;
    for (int y = 0; y < h; ++y) {
        DarkRuns(reinterpret_cast<const QRgb*>(pixels.constScanLine(y)), w, runs);
        if (y > 0 && runs == bandRuns) {
            for (size_t i = bandStart; i < rects.size(); ++i)
                rects[i].setBottom(y);
            continue;
        }
        bandStart = rects.size();
        for (size_t i = 0; i < runs.size(); i += 2)
            rects.emplace_back(QPoint(runs[i], y), QPoint(runs[i + 1] - 1, y));
        bandRuns.swap(runs);
    }
    QRegion region;
    region.setRects(rects.data(), static_cast<int>(rects.size()));
    return region;
}

void ApplyWindowShape(QWidget* window, const QRegion& region)
{
    // Compositors that ignore the X shape (wlroots, weston) show what the window paints: with
    // an alpha channel the outside of the outline stays transparent there. The shape still
    // cuts the window for input and on servers without a compositor. The attribute only takes
    // before the window is first shown.
    window->setAttribute(Qt::WA_TranslucentBackground);
    window->setMask(region);
    window->update();
}

void ClearOutsideShape(QPainter& painter, const QWidget* window)
{
    const QRegion outline = window->mask();
    if (outline.isEmpty())
        return;
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    for (const QRect& outside : QRegion(window->rect()) - outline)
        painter.fillRect(outside, Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

namespace {

QRegion RegionOf(const std::vector<LayoutItem>& rects)
{
    std::vector<QRect> qrects;
    qrects.reserve(rects.size());
    for (const LayoutItem& r : rects)
        qrects.emplace_back(r.x, r.y, r.width, r.height);
    QRegion region;
    region.setRects(qrects.data(), static_cast<int>(qrects.size()));
    return region;
}

std::vector<LayoutItem> RectsOf(const QRegion& region)
{
    std::vector<LayoutItem> rects;
    for (const QRect& r : region)
        rects.push_back({r.x(), r.y(), r.width(), r.height()});
    return rects;
}

} // namespace

MainOutline ReadMainOutline(const std::string& cacheFolder)
{
    // The file's identity comes first: a mask replaced while it is decoded is read afresh at the
    // next start.
    const std::string maskPath = g_skinDir + MAIN_MASK_IMAGE;
    const std::optional<FileIdentity> identity = RegularFileIdentity(maskPath);
    const bool cached = identity && !cacheFolder.empty();
    if (cached) {
        if (const std::optional<Outline> kept =
                ReadOutlineCache(cacheFolder, {maskPath, *identity}))
            return {QSize(kept->width, kept->height), RegionOf(kept->rects)};
    }
    const QImage mask = ReadSkinImage(MAIN_MASK_IMAGE);
    if (!mask.isNull()) {
        const MainOutline outline{ImageSize(mask),
                                  RegionFromMask(mask, mask.width(), mask.height())};
        if (cached)
            WriteOutlineCache(cacheFolder, {maskPath, *identity},
                              {mask.width(), mask.height(), RectsOf(outline.region)});
        return outline;
    }
    // Without its mask the window is the whole page picture, so nothing of it is cut off.
    const QImage picture = LoadSkinImage("/main_normal.jpg");
    const QSize size = picture.isNull() ? QSize(FALLBACK_WINDOW_WIDTH, FALLBACK_WINDOW_HEIGHT)
                                        : ImageSize(picture);
    return {size, QRegion(0, 0, size.width(), size.height())};
}

std::future<MainOutline> ReadMainOutlineAhead()
{
    return std::async(std::launch::async,
                      [cacheFolder = g_cacheDir] { return ReadMainOutline(cacheFolder); });
}

void ShapeMainWindow(QWidget* window, const MainOutline& outline)
{
    g_windowWidth = outline.size.width();
    g_windowHeight = outline.size.height();

    g_repaintRegion = outline.region;
    for (int element : {1, 3, 2}) {
        const LayoutRect& r = g_controlRects[element];
        g_repaintRegion -= QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
    }

    window->setFixedSize(g_windowWidth, g_windowHeight);
    ApplyWindowShape(window, outline.region);
}
