// skin-gen: renders the images of the default skin from its layout files.
//
//   skin-gen LAYOUT_FOLDER OUTPUT_FOLDER
//
// LAYOUT_FOLDER holds INI_EN/ with the English layouts (both languages share the geometry);
// every image the utility loads is written into OUTPUT_FOLDER as JPEG.
#include "core/model/settings_model.h"
#include "skin_pages.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Lighting colours for the preview images; the grey image gets no colour at all, which draws the
// mouse unlit.
const QColor LED_PINK(0xff, 0x4f, 0xd8);
const QColor LED_RED(0xff, 0x22, 0x33);
const QColor LED_PURPLE(0x8c, 0x2b, 0xff);
const QColor LED_BLUE(0x2b, 0x6a, 0xff);

// The menus are plain rectangles; their masks give only the size.
QPainterPath RectOutline(QSize size)
{
    // Floating-point rectangles end at left plus width, so the path covers the full size without
    // the one-pixel shortfall of QRect's right and bottom edges.
    QPainterPath path;
    path.addRect(QRectF(QPointF(0, 0), QSizeF(size)));
    return path;
}

// Reports a failed write on stderr and returns false, leaving it to the caller whether to go on.
bool Save(const QImage& image, const QString& folder, const char* name)
{
    const QString path = folder + QLatin1Char('/') + QString::fromLatin1(name);
    // The format is named outright, so it does not depend on the file ending. JPEG has no alpha
    // channel, so outlines have to come from the separate mask images.
    if (image.save(path, "JPEG", 92))
        return true;
    std::fprintf(stderr, "skin-gen: cannot write %s\n", qPrintable(path));
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: skin-gen LAYOUT_FOLDER OUTPUT_FOLDER\n");
        return 2;
    }
    // Must happen before the application object is created, since Qt picks its platform there. A
    // value already set in the environment wins; otherwise no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    // The loaders are not handed the folder or the language, so both globals have to be set before
    // the first load.
    g_skinDir = argv[1];
    g_englishUi = 1;
    SkinLayouts layouts;
    // Stops at the first layout that fails, before the output folder is created. The warning
    // layout takes no SkinLayouts argument, and PaintWarning likewise gets none.
    if (!LoadMainLayout(layouts) || !LoadColourLayout(layouts) || !LoadAdvancedLayout(layouts) ||
        !LoadWarningLayout())
        return 1;
    const QString out = QString::fromLocal8Bit(argv[2]);
    // Creates missing parent folders too, and also succeeds when the folder is already there.
    if (!QDir().mkpath(out)) {
        std::fprintf(stderr, "skin-gen: cannot create %s\n", argv[2]);
        return 1;
    }

    // Holds a painter rather than a finished image, so each picture is made only when its turn
    // comes and is released after saving.
    struct Output {
        const char* name;
        std::function<QImage()> paint;
    };
    // The page painters capture layouts by reference, so it must outlive this list and stay
    // unchanged until the loop ends. Masks, menus and the warning need nothing captured.
    const std::vector<Output> outputs = {
        {"main_mask.jpg", [] { return PaintMask(WINDOW_SIZE, WindowOutline(WINDOW_SIZE)); }},
        {"main_normal.jpg", [&] { return PaintMainPage(layouts, Look::Normal); }},
        {"main_over.jpg", [&] { return PaintMainPage(layouts, Look::Over); }},
        {"main_down.jpg", [&] { return PaintMainPage(layouts, Look::Down); }},
        {"advanced_normal.jpg", [&] { return PaintAdvancedPage(layouts, Look::Normal); }},
        {"advanced_over.jpg", [&] { return PaintAdvancedPage(layouts, Look::Over); }},
        {"advanced_down.jpg", [&] { return PaintAdvancedPage(layouts, Look::Down); }},
        {"color_normal_pink.jpg", [&] { return PaintColourPage(layouts, Look::Normal, LED_PINK); }},
        {"color_over_red.jpg", [&] { return PaintColourPage(layouts, Look::Over, LED_RED); }},
        {"color_down_purple.jpg", [&] { return PaintColourPage(layouts, Look::Down, LED_PURPLE); }},
        {"color_over_blue.jpg", [&] { return PaintColourPage(layouts, Look::Over, LED_BLUE); }},
        {"color_normal_gray.jpg",
         [&] { return PaintColourPage(layouts, Look::Normal, std::nullopt); }},
        {"menu_mask.jpg", [] { return PaintMask(MENU_SIZE, RectOutline(MENU_SIZE)); }},
        {"menu_normal.jpg", [] { return PaintMenu(MENU_SIZE, 10, 7, Look::Normal); }},
        {"menu_over.jpg", [] { return PaintMenu(MENU_SIZE, 10, 7, Look::Over); }},
        {"menu_down.jpg", [] { return PaintMenu(MENU_SIZE, 10, 7, Look::Down); }},
        {"advanced menu_mask.jpg",
         [] { return PaintMask(SUB_MENU_SIZE, RectOutline(SUB_MENU_SIZE)); }},
        {"advanced menu_normal.jpg", [] { return PaintMenu(SUB_MENU_SIZE, 12, 0, Look::Normal); }},
        {"advanced menu_over.jpg", [] { return PaintMenu(SUB_MENU_SIZE, 12, 0, Look::Over); }},
        {"advanced menu_down.jpg", [] { return PaintMenu(SUB_MENU_SIZE, 12, 0, Look::Down); }},
        {"warning_mask.jpg", [] { return PaintMask(WARNING_SIZE, WarningOutline()); }},
        {"warning_normal.jpg", [] { return PaintWarning(Look::Normal); }},
        {"warning_over.jpg", [] { return PaintWarning(Look::Over); }},
    };
    bool ok = true;
    // Save stands to the left of && so that it runs even after an earlier failure. If the second
    // image fails, the third is still written, but ok stays false and the exit code is 1.
    for (const Output& output : outputs)
        ok = Save(output.paint(), out, output.name) && ok;
    return ok ? 0 : 1;
}
