// Skin images: decoding, missing files, and a file replaced on disk showing at the next paint.
#include "paint_fixture.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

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
    DecodeSkinImagesAhead({"/main_over.jpg", "/missing.jpg", "/main_down.jpg"});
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
    DecodeSkinImagesAhead(std::vector<std::string>(20, "/main_down.jpg"));
    SetSkinImageCacheEnabled(false);
    WriteSolidJpeg(first.path() + "/main_down.jpg", PURPLE_COLOUR, 40, 30);
    EXPECT_TRUE(Near(LoadSkinImage("/main_down.jpg").pixelColor(5, 5), PURPLE_COLOUR));
    SetSkinImageCacheEnabled(true);
    g_skinDir = saved;
}

// The mask decoded ahead at start is the one the outline is made from, whether the thread has
// not got to it yet, is decoding it or is done; a mask replaced on disk since is read afresh.
TEST(ReadSkinImage, TakesTheImageDecodedAheadWhileItIsTheFileOnDisk)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string saved = g_skinDir;
    g_skinDir = dir.path().toStdString();
    WriteSolidJpeg(dir.path() + "/main_mask.jpg", RED_COLOUR, 40, 30);
    for (int round = 0; round < 10; ++round) {
        DecodeSkinImagesAhead({"/main_over.jpg", "/main_mask.jpg"});
        const QImage mask = ReadSkinImage("/main_mask.jpg");
        EXPECT_EQ(mask.size(), QSize(40, 30));
        EXPECT_TRUE(Near(mask.pixelColor(5, 5), RED_COLOUR));
        FinishDecodingAhead();
    }

    DecodeSkinImagesAhead({"/main_mask.jpg"});
    FinishDecodingAhead();
    WriteSolidJpeg(dir.path() + "/new.jpg", BLUE_COLOUR, 20, 10);
    ASSERT_EQ(::rename((dir.path() + "/new.jpg").toLocal8Bit().constData(),
                       (dir.path() + "/main_mask.jpg").toLocal8Bit().constData()),
              0);
    const QImage replaced = ReadSkinImage("/main_mask.jpg");
    EXPECT_EQ(replaced.size(), QSize(20, 10));
    EXPECT_TRUE(Near(replaced.pixelColor(5, 5), BLUE_COLOUR));
    g_skinDir = saved;
}

} // namespace
