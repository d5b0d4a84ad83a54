// Skin images: decoding, missing files, a file replaced on disk showing at the next paint, the
// pieces kept of the over and down images, and the threads that decode ahead.
#include "gui/skin/window_shape.h"
#include "paint_fixture.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

#include <future>

namespace {

TEST(LoadSkinImage, MissingOrUndecodableFileGivesNoImage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string saved = g_skinDir;
    g_skinDir = dir.path().toStdString();
    EXPECT_TRUE(LoadSkinImage("/main_normal.jpg").isNull());
    EXPECT_EQ(ImageSize(QImage()), QSize(0, 0));

    QFile junk(dir.path() + "/main_normal.jpg");
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("\xff\xd8\xff not really a JPEG");
    junk.close();
    EXPECT_TRUE(LoadSkinImage("/main_normal.jpg").isNull());
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.jpg"));
    EXPECT_TRUE(LoadSkinImage("/folder.jpg").isNull());

    WriteSolidJpeg(dir.path() + "/main_normal.jpg", GREY_COLOUR, 33, 21);
    const QImage image = LoadSkinImage("/main_normal.jpg");
    EXPECT_EQ(ImageSize(image), QSize(33, 21));
    EXPECT_TRUE(Near(image.pixelColor(5, 5), GREY_COLOUR));
    g_skinDir = saved;
}

class ReplacedSkinFile : public PaintTest, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        PaintTest::SetUp();
        SetSkinImageCacheEnabled(GetParam());
    }
    void TearDown() override
    {
        SetSkinImageCacheEnabled(true);
        PaintTest::TearDown();
    }
};

TEST_P(ReplacedSkinFile, ShowsAtTheNextRepaint)
{
    g_hoverMain = 28;
    const LayoutItem& highlight = Layouts().m_mainItems[118];
    EXPECT_TRUE(Near(Centre(Grab(), highlight), OVER_COLOUR));

    // Replaced by renaming a new file over it, as an installer or a skin tool does.
    WriteSolidJpeg(SkinFile("/new_over.jpg"), BLUE_COLOUR);
    ASSERT_EQ(::rename(SkinFile("/new_over.jpg").toLocal8Bit().constData(),
                       SkinFile("/main_over.jpg").toLocal8Bit().constData()),
              0);
    EXPECT_TRUE(Near(Centre(Grab(), highlight), BLUE_COLOUR));

    // Rewritten in place, keeping its inode.
    QImage image(SKIN_WIDTH, SKIN_HEIGHT, QImage::Format_RGB32);
    image.fill(RED_COLOUR);
    QFile file(SkinFile("/main_over.jpg"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_TRUE(image.save(&file, "JPG", 90));
    file.close();
    EXPECT_TRUE(Near(Centre(Grab(), highlight), RED_COLOUR));

    // Removed: the highlight has nothing to copy.
    ASSERT_TRUE(QFile::remove(SkinFile("/main_over.jpg")));
    EXPECT_TRUE(Near(Centre(Grab(), highlight), NORMAL_COLOUR));

    // And back again.
    WriteSolidJpeg(SkinFile("/main_over.jpg"), OVER_COLOUR);
    EXPECT_TRUE(Near(Centre(Grab(), highlight), OVER_COLOUR));
}

INSTANTIATE_TEST_SUITE_P(CacheOnAndOff, ReplacedSkinFile, testing::Bool());

// Images decoded ahead on their own thread are those of the folder they were asked from, and
// give way to the file on disk like any other kept image.
TEST(DecodeSkinImagesAhead, KeepsFoldersApartAndGivesWayToAReplacedFile)
{
    QTemporaryDir first;
    QTemporaryDir second;
    ASSERT_TRUE(first.isValid() && second.isValid());
    const std::string saved = g_skinDir;
    WriteSolidJpeg(first.path() + "/main_over.jpg", RED_COLOUR, 40, 30);
    WriteSolidJpeg(first.path() + "/main_down.jpg", GREY_COLOUR, 40, 30);
    WriteSolidJpeg(second.path() + "/main_over.jpg", BLUE_COLOUR, 40, 30);

    // The folder changes while the images of the first are being decoded.
    g_skinDir = first.path().toStdString();
    DecodeSkinImagesAhead({{"/main_over.jpg"}, {"/missing.jpg"}, {"/main_down.jpg"}});
    g_skinDir = second.path().toStdString();
    FinishDecodingAhead();
    EXPECT_TRUE(Near(LoadSkinImage("/main_over.jpg").pixelColor(5, 5), BLUE_COLOUR));
    EXPECT_TRUE(LoadSkinImage("/main_down.jpg").isNull());

    g_skinDir = first.path().toStdString();
    EXPECT_TRUE(Near(LoadSkinImage("/main_over.jpg").pixelColor(5, 5), RED_COLOUR));
    EXPECT_TRUE(Near(LoadSkinImage("/main_down.jpg").pixelColor(5, 5), GREY_COLOUR));
    EXPECT_TRUE(LoadSkinImage("/missing.jpg").isNull());

    WriteSolidJpeg(first.path() + "/new.jpg", OVER_COLOUR, 40, 30);
    ASSERT_EQ(::rename((first.path() + "/new.jpg").toLocal8Bit().constData(),
                       (first.path() + "/main_over.jpg").toLocal8Bit().constData()),
              0);
    EXPECT_TRUE(Near(LoadSkinImage("/main_over.jpg").pixelColor(5, 5), OVER_COLOUR));

    // Turning the kept images off stops a decoding ahead that is still running; nothing it
    // decoded is kept afterwards.
    DecodeSkinImagesAhead(std::vector<SkinImageRequest>(20, {"/main_down.jpg"}));
    SetSkinImageCacheEnabled(false);
    WriteSolidJpeg(first.path() + "/main_down.jpg", PURPLE_COLOUR, 40, 30);
    EXPECT_TRUE(Near(LoadSkinImage("/main_down.jpg").pixelColor(5, 5), PURPLE_COLOUR));
    SetSkinImageCacheEnabled(true);
    g_skinDir = saved;
}

qsizetype KeptBytes(int width, int height)
{
    return QImage(width, height, KEPT_FORMAT).sizeInBytes();
}

// The pieces of an image: each rectangle's part inside the image, drawn at its place whole or in
// part (the fire-time bar draws part of its item); what no piece holds draws nothing.
TEST(ImagePieces, DrawWhatTheyHoldAndNothingElse)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::black);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x)
            image.setPixel(x, y, qRgb(x * 6, y * 8, 100));
    }
    // Within, partly outside, wholly outside, empty.
    const ImagePieces pieces(
        image, {QRect(2, 3, 10, 5), QRect(35, 25, 10, 10), QRect(50, 0, 5, 5), QRect(0, 0, 0, 4)});
    EXPECT_FALSE(pieces.IsNull());
    EXPECT_EQ(pieces.Bytes(), KeptBytes(10, 5) + KeptBytes(5, 5));
    EXPECT_TRUE(ImagePieces(QImage(), {QRect(0, 0, 4, 4)}).IsNull());

    struct Case {
        QRect area;
        QRect drawn; // what of the area shows the image; the rest keeps the canvas colour
    };
    const Case cases[] = {
        {QRect(2, 3, 10, 5), QRect(2, 3, 10, 5)},     // a whole item
        {QRect(2, 3, 4, 5), QRect(2, 3, 4, 5)},       // part of one
        {QRect(35, 25, 10, 10), QRect(35, 25, 5, 5)}, // an item partly outside the image
        {QRect(1, 3, 10, 5), QRect()},                // more than any piece holds
        {QRect(20, 20, 4, 4), QRect()},               // no piece there
        {QRect(50, 0, 5, 5), QRect()},                // outside the image
    };
    for (const Case& c : cases) {
        QImage canvas(60, 40, QImage::Format_RGB32);
        canvas.fill(Qt::white);
        {
            QPainter painter(&canvas);
            pieces.Draw(painter, c.area);
        }
        for (int y = 0; y < canvas.height(); ++y) {
            for (int x = 0; x < canvas.width(); ++x) {
                const QRgb expected =
                    c.drawn.contains(x, y) ? image.pixel(x, y) : qRgb(255, 255, 255);
                ASSERT_EQ(canvas.pixel(x, y), expected)
                    << "area " << c.area.x() << "," << c.area.y() << " pixel " << x << "," << y;
            }
        }
    }
}

// Pieces are kept for the rectangles they were cut for; other rectangles cut them again, and the
// whole image of the same file is kept beside them.
TEST(LoadSkinImagePieces, KeptForTheirRectanglesBesideTheWholeImage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string saved = g_skinDir;
    g_skinDir = dir.path().toStdString();
    EXPECT_TRUE(LoadSkinImagePieces("/main_down.jpg", {QRect(0, 0, 8, 8)}).IsNull());
    WriteSolidJpeg(dir.path() + "/main_down.jpg", GREY_COLOUR, 40, 30);

    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(LoadSkinImagePieces("/main_down.jpg", {QRect(0, 0, 8, 8)}).Bytes(),
                  KeptBytes(8, 8));
        EXPECT_EQ(
            LoadSkinImagePieces("/main_down.jpg", {QRect(0, 0, 16, 8), QRect(0, 8, 4, 4)}).Bytes(),
            KeptBytes(16, 8) + KeptBytes(4, 4));
        EXPECT_EQ(ImageSize(LoadSkinImage("/main_down.jpg")), QSize(40, 30));
    }

    // Decoded ahead as pieces, then replaced on disk: the next paint cuts the new file.
    DecodeSkinImagesAhead({{"/main_down.jpg", {QRect(0, 0, 8, 8)}}});
    FinishDecodingAhead();
    WriteSolidJpeg(dir.path() + "/new.jpg", BLUE_COLOUR, 40, 30);
    ASSERT_EQ(::rename((dir.path() + "/new.jpg").toLocal8Bit().constData(),
                       (dir.path() + "/main_down.jpg").toLocal8Bit().constData()),
              0);
    QImage canvas(8, 8, QImage::Format_RGB32);
    {
        QPainter painter(&canvas);
        LoadSkinImagePieces("/main_down.jpg", {QRect(0, 0, 8, 8)}).Draw(painter, QRect(0, 0, 8, 8));
    }
    EXPECT_TRUE(Near(canvas.pixelColor(4, 4), BLUE_COLOUR));
    g_skinDir = saved;
}

// The outline read ahead at start is the one of the mask on disk, while the page images decode
// beside it.
TEST(ReadMainOutlineAhead, GivesTheOutlineOfTheMaskOnDisk)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string saved = g_skinDir;
    g_skinDir = dir.path().toStdString();
    // A dark square on the light surround, on JPEG's 8-pixel blocks so that it stays sharp.
    QImage mask(40, 32, QImage::Format_RGB32);
    mask.fill(Qt::white);
    for (int y = 8; y < 24; ++y) {
        for (int x = 16; x < 32; ++x)
            mask.setPixel(x, y, qRgb(0, 0, 0));
    }
    ASSERT_TRUE(mask.save(dir.path() + "/main_mask.jpg", "JPG", 100));
    WriteSolidJpeg(dir.path() + "/main_normal.jpg", GREY_COLOUR, 40, 32);

    for (int round = 0; round < 10; ++round) {
        SetSkinImageCacheEnabled(false);
        SetSkinImageCacheEnabled(true);
        DecodeSkinImagesAhead({{"/main_normal.jpg"}, {"/main_mask.jpg"}});
        std::future<MainOutline> ahead = ReadMainOutlineAhead();
        const MainOutline outline = ahead.get();
        EXPECT_EQ(outline.size, QSize(40, 32));
        EXPECT_EQ(outline.region, QRegion(16, 8, 16, 16));
    }
    FinishDecodingAhead();
    g_skinDir = saved;
}

} // namespace
