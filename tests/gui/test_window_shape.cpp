// Window outlines from mask images, and the main window's shape and repaint region.
#include "core/model/settings_model.h"
#include "core/platform/files/file_identity.h"
#include "core/skin/outline_cache.h"
#include "core/skin/skin_layout.h"
#include "gui/skin/skin_image.h"
#include "gui/skin/window_shape.h"

#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include "test_support.h"

#include <filesystem>

namespace {

// The outline by its definition, one pixel at a time.
bool BelongsToWindow(QRgb pixel)
{
    return qRed(pixel) <= 100 || qGreen(pixel) <= 100 || qBlue(pixel) <= 100;
}

void ExpectPixelByPixel(const QImage& mask, const QRegion& region)
{
    int wrong = 0;
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x)
            wrong += region.contains(QPoint(x, y)) != BelongsToWindow(mask.pixel(x, y)) ? 1 : 0;
    EXPECT_EQ(wrong, 0);
    EXPECT_FALSE(region.contains(QPoint(-1, 0)));
    EXPECT_FALSE(region.contains(QPoint(mask.width(), 0)));
    EXPECT_FALSE(region.contains(QPoint(0, mask.height())));
}

TEST(RegionFromMask, ThresholdIsAboveOneHundredInAllThreeComponents)
{
    struct Case {
        QRgb pixel;
        bool inside;
    };
    const Case cases[] = {
        {qRgb(100, 255, 255), true},  {qRgb(255, 100, 255), true},  {qRgb(255, 255, 100), true},
        {qRgb(101, 101, 101), false}, {qRgb(255, 255, 255), false}, {qRgb(0, 0, 0), true},
        {qRgb(101, 101, 100), true},  {qRgb(200, 101, 180), false},
    };
    // Each case sits in the middle of a 3 x 3 white block, so neighbours cannot hide a mistake.
    QImage mask(3 * std::size(cases), 3, QImage::Format_RGB32);
    mask.fill(Qt::white);
    for (size_t i = 0; i < std::size(cases); ++i)
        mask.setPixel(3 * i + 1, 1, cases[i].pixel);

    const QRegion region = RegionFromMask(mask, mask.width(), mask.height());
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(region.contains(QPoint(3 * i + 1, 1)), cases[i].inside)
            << "case " << i << ": " << qRed(cases[i].pixel) << "," << qGreen(cases[i].pixel) << ","
            << qBlue(cases[i].pixel);
    ExpectPixelByPixel(mask, region);
}

TEST(RegionFromMask, AllWhiteIsEmptyAndAllBlackIsTheFullRectangle)
{
    QImage white(37, 23, QImage::Format_RGB32);
    white.fill(Qt::white);
    EXPECT_TRUE(RegionFromMask(white, 37, 23).isEmpty());

    QImage black(37, 23, QImage::Format_RGB32);
    black.fill(Qt::black);
    EXPECT_TRUE((RegionFromMask(black, 37, 23) ^ QRegion(0, 0, 37, 23)).isEmpty());

    EXPECT_TRUE(RegionFromMask(QImage(), 10, 10).isEmpty());
}

TEST(RegionFromMask, MatchesThePixelDefinitionOnIrregularMasks)
{
    // Repeated rows, rows that differ only in one run, holes and runs touching both edges: the
    // band merging must neither join different rows nor drop a run.
    QRandomGenerator random(608);
    for (int round = 0; round < 20; ++round) {
        QImage mask(31 + round, 17 + round, QImage::Format_RGB32);
        mask.fill(Qt::white);
        for (int y = 0; y < mask.height(); ++y) {
            const bool repeatRow = y > 0 && random.bounded(3) == 0;
            for (int x = 0; x < mask.width(); ++x) {
                const QRgb pixel = repeatRow           ? mask.pixel(x, y - 1)
                                   : random.bounded(2) ? qRgb(20, 20, 20)
                                                       : qRgb(230, 230, 230);
                mask.setPixel(x, y, pixel);
            }
        }
        ExpectPixelByPixel(mask, RegionFromMask(mask, mask.width(), mask.height()));
    }
}

TEST(RegionFromMask, ReadsOtherPixelFormatsAndStaysInsideTheImage)
{
    QImage grey(8, 4, QImage::Format_Grayscale8);
    grey.fill(255);
    grey.setPixel(2, 1, qRgb(100, 100, 100));
    grey.setPixel(5, 3, qRgb(101, 101, 101));
    const QRegion region = RegionFromMask(grey, 8, 4);
    EXPECT_EQ(region, QRegion(2, 1, 1, 1));

    // A size larger than the image reads only the image.
    QImage black(4, 4, QImage::Format_RGB32);
    black.fill(Qt::black);
    EXPECT_EQ(RegionFromMask(black, 10, 10), QRegion(0, 0, 4, 4));
}

TEST(RegionFromMask, ShippedMainMaskMatchesThePixelDefinition)
{
    const std::string skins = std::string(TZ608_OUTPUT_DIR) + "/skins";
    ASSERT_TRUE(std::filesystem::exists(skins + "/main_mask.jpg")) << "the build renders the skin";
    const std::string saved = g_skinDir;
    g_skinDir = skins;
    const QImage mask = LoadSkinImage("/main_mask.jpg");
    // Made once and kept, then read back from where it was kept.
    QTemporaryDir cache;
    const MainOutline made = ReadMainOutline(cache.path().toStdString());
    const MainOutline kept = ReadMainOutline(cache.path().toStdString());
    g_skinDir = saved;
    ASSERT_FALSE(mask.isNull());
    const QRegion region = RegionFromMask(mask, mask.width(), mask.height());
    EXPECT_FALSE(region.isEmpty());
    ExpectPixelByPixel(mask, region);
    EXPECT_TRUE(QFile::exists(cache.path() + "/" + OUTLINE_CACHE_NAME));
    EXPECT_EQ(made.region, region);
    EXPECT_EQ(kept.region, region);
    EXPECT_EQ(kept.size, mask.size());
}

class MainWindowShape : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_savedSkinDir = g_skinDir;
        g_skinDir = m_dir.path().toStdString();
        g_controlRects = {};
    }
    void TearDown() override
    {
        g_skinDir = m_savedSkinDir;
        g_controlRects = {};
        g_repaintRegion = QRegion();
    }

    QTemporaryDir m_dir;
    std::string m_savedSkinDir;
    QWidget m_window;
};

TEST_F(MainWindowShape, TakesSizeAndOutlineOfTheMaskAndLeavesTheControlsOutOfTheRepaintRegion)
{
    // A dark 200 x 100 window with a light 20-pixel margin on the right.
    QImage mask(220, 100, QImage::Format_RGB32);
    mask.fill(Qt::white);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            mask.setPixel(x, y, qRgb(10, 10, 10));
    ASSERT_TRUE(mask.save(m_dir.path() + "/main_mask.jpg", "JPG", 100));
    g_controlRects[0] = {0, 0, 10, 10};   // repeat box: stays in the repaint region
    g_controlRects[1] = {20, 20, 40, 30}; // name box
    g_controlRects[2] = {50, 20, 70, 90}; // macro list
    g_controlRects[3] = {80, 20, 90, 90}; // event list

    ShapeMainWindow(&m_window, ReadMainOutline());

    EXPECT_EQ(g_windowWidth, 220);
    EXPECT_EQ(g_windowHeight, 100);
    EXPECT_EQ(m_window.size(), QSize(220, 100));
    EXPECT_TRUE((m_window.mask() ^ QRegion(0, 0, 200, 100)).isEmpty());
    const QRegion expected = QRegion(0, 0, 200, 100) - QRegion(20, 20, 20, 10) -
                             QRegion(50, 20, 20, 70) - QRegion(80, 20, 10, 70);
    EXPECT_TRUE((g_repaintRegion ^ expected).isEmpty());
    EXPECT_TRUE(g_repaintRegion.contains(QPoint(5, 5)));
}

TEST_F(MainWindowShape, WithoutAReadableMaskTheWindowIsThePagePictureAsAPlainRectangle)
{
    // Neither the mask nor the page picture: the fallback size.
    ShapeMainWindow(&m_window, ReadMainOutline());
    EXPECT_EQ(g_windowWidth, 800);
    EXPECT_EQ(g_windowHeight, 600);
    EXPECT_EQ(m_window.mask(), QRegion(0, 0, 800, 600));

    // The page picture gives the size, whole, also when the mask is a file that is no image.
    QImage picture(333, 222, QImage::Format_RGB32);
    picture.fill(Qt::white);
    ASSERT_TRUE(picture.save(m_dir.path() + "/main_normal.jpg", "JPG", 90));
    for (const bool junkMask : {false, true}) {
        if (junkMask) {
            QFile junk(m_dir.path() + "/main_mask.jpg");
            ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
            junk.write("not a picture");
        }
        ShapeMainWindow(&m_window, ReadMainOutline());
        EXPECT_EQ(g_windowWidth, 333) << junkMask;
        EXPECT_EQ(g_windowHeight, 222) << junkMask;
        EXPECT_EQ(m_window.size(), QSize(333, 222)) << junkMask;
        EXPECT_EQ(m_window.mask(), QRegion(0, 0, 333, 222)) << junkMask;
    }
}

// The outline kept in the cache folder stands in for the mask it was made from while that file is
// the same; a cache that is not whole, or a replaced mask, makes it afresh from the mask.
TEST_F(MainWindowShape, TheKeptOutlineStandsInForTheMaskWhileItIsTheSameFile)
{
    const auto writeMask = [this](const char* name, int darkWidth) {
        QImage mask(216, 96, QImage::Format_RGB32);
        mask.fill(Qt::white);
        for (int y = 0; y < 96; ++y)
            for (int x = 0; x < darkWidth; ++x)
                mask.setPixel(x, y, qRgb(10, 10, 10));
        ASSERT_TRUE(mask.save(m_dir.path() + name, "JPG", 100));
    };
    writeMask("/main_mask.jpg", 200);
    const std::string cache = (m_dir.path() + "/cache").toStdString();
    const std::string cacheFile = cache + "/" + OUTLINE_CACHE_NAME;
    const std::string maskPath = g_skinDir + "/main_mask.jpg";

    EXPECT_EQ(ReadMainOutline(cache).region, QRegion(0, 0, 200, 96));
    ASSERT_TRUE(std::filesystem::exists(cacheFile));

    // What the cache holds for this mask file is taken as it is.
    const MaskFile sameMask{maskPath, *RegularFileIdentity(maskPath)};
    WriteWholeFile(cacheFile, FormatOutlineCache(sameMask, {216, 96, {{0, 0, 50, 40}}}));
    MainOutline outline = ReadMainOutline(cache);
    EXPECT_EQ(outline.size, QSize(216, 96));
    EXPECT_EQ(outline.region, QRegion(0, 0, 50, 40));

    // A cache that is not whole: the mask's outline, kept anew.
    WriteWholeFile(cacheFile, FormatOutlineCache(sameMask, {216, 96, {{0, 0, 50, 40}}}) + "x");
    EXPECT_EQ(ReadMainOutline(cache).region, QRegion(0, 0, 200, 96));
    EXPECT_TRUE(ReadOutlineCache(cache, sameMask));

    // A mask replaced on disk, as a skin tool does.
    writeMask("/new_mask.jpg", 120);
    ASSERT_EQ(
        ::rename((m_dir.path() + "/new_mask.jpg").toLocal8Bit().constData(), maskPath.c_str()), 0);
    EXPECT_EQ(ReadMainOutline(cache).region, QRegion(0, 0, 120, 96));
    EXPECT_EQ(ReadMainOutline(cache).region, QRegion(0, 0, 120, 96));
}

} // namespace
