/*
 * Checks picture loading by name through the core and the image list built on top of it. The
 * fixture installs the picture library before making the core, and Loaded fetches a single picture
 * as the reference the list's entries are compared with. The list takes its names from
 * SetResources but fills its pictures in Rebuild, so the tests call the two in that order.
 */
#include <filesystem>

#include <QImage>

#include "CoreTestSupport.h"
#include "core/StImageList.h"

namespace {

class ImageListTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        InstallLanguages();
        InstallPictures();
        MakeCore();
    }
    // Starts from a null image, so a name that is not found shows as a null result. AppCore must
    // be set, which the fixture's MakeCore sees to.
    static QImage Loaded(const char* name, bool enabled)
    {
        QImage picture;
        AppCore->LoadImage(name, picture, enabled);
        return picture;
    }
};

TEST_F(ImageListTest, EveryNameOfThePictureLibraryHasBothLooks)
{
    for (const char* name : { "document.source", "progress", "component", "web.execute", "computer", "info",
             "language", "gear.file", "arrow.down.s" }) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Loaded(name, true).isNull());
        EXPECT_FALSE(Loaded(name, false).isNull());
        // Guards against the disabled look being just the normal picture again.
        EXPECT_NE(Loaded(name, true), Loaded(name, false));
    }
    EXPECT_TRUE(Loaded("no.such.picture", true).isNull());
    EXPECT_EQ(Loaded("arrow.down.s", true).size(), QSize(10, 10));
}

TEST_F(ImageListTest, BlankEntriesAndMissingNamesKeepLaterIndices)
{
    TStImageList list;
    // Four lines go in and three pictures come out, so progress sits at 2 and not at 3.
    list.SetResources(TStringList("document.source\n   \nno.such.picture\nprogress\n"));
    list.Rebuild();
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(
        list.Image(0).toImage(), TStImageList::FitImage(Loaded("document.source", true), 16, 16).toImage());
    EXPECT_EQ(list.Image(1).toImage().pixel(8, 8), 0u); // blank: transparent
    EXPECT_EQ(list.Image(2).toImage(), TStImageList::FitImage(Loaded("progress", true), 16, 16).toImage());
    // The lookup ignores case.
    EXPECT_EQ(list.IndexOfName("PROGRESS"), 2);
}

TEST_F(ImageListTest, PicturesAreCentredAndCutOffWithTheTopLeftColourTransparent)
{
    QImage large(24, 24, QImage::Format_RGB32);
    // Each pixel's colour encodes its position, so a pixel of the result tells where it was taken
    // from.
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
            large.setPixel(x, y, qRgb(x * 10, y * 10, 7));
    const QImage cut = TStImageList::FitImage(large, 16, 16).toImage();
    // 24 pixels cut to 16 lose (24 - 16) / 2 = 4 on each side: (0, 0) shows source pixel (4, 4),
    // hence 40, and (15, 15) shows (19, 19), hence 190.
    EXPECT_EQ(cut.pixel(0, 0), qRgb(40, 40, 7));
    EXPECT_EQ(cut.pixel(15, 15), qRgb(190, 190, 7));

    QImage small(12, 12, QImage::Format_RGB32);
    small.fill(qRgb(255, 0, 255));
    small.setPixel(5, 5, qRgb(1, 2, 3));
    const QImage centred = TStImageList::FitImage(small, 16, 16).toImage();
    // 12 pixels in 16 leave a border of 2, so (0, 0) lies outside the picture, (2, 2) is its
    // top-left pixel and the marked pixel (5, 5) lands on (7, 7).
    EXPECT_EQ(qAlpha(centred.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(centred.pixel(2, 2)), 0); // the picture's own background, by its top-left pixel
    EXPECT_EQ(centred.pixel(7, 7), qRgb(1, 2, 3));
}

TEST_F(ImageListTest, DisabledLooksAreLoadedOnceUntilTheNormalOnesAreRebuilt)
{
    TStImageList list;
    list.SetResources(TStringList("info\nsend\n"));
    list.Rebuild();
    const QIcon icon = list.Icon(0);
    EXPECT_EQ(icon.pixmap(16, 16).toImage(), list.Image(0).toImage());
    // Drawing the normal look does not load the disabled ones.
    EXPECT_EQ(list.DisabledLoads(), 0);
    EXPECT_EQ(icon.pixmap(QSize(16, 16), QIcon::Disabled).toImage(), list.DisabledImage(0).toImage());
    list.DisabledIcon(0);
    list.DisabledIcon(1);
    // Three requests for disabled looks, over both entries, cost one load.
    EXPECT_EQ(list.DisabledLoads(), 1);
    list.Rebuild();
    list.DisabledIcon(0);
    EXPECT_EQ(list.DisabledLoads(), 2);
}

TEST_F(ImageListTest, WithoutThePictureLibraryBitmapsStayAsTheyWere)
{
    // The core is freed before the library is removed, and the new one starts without it.
    FreeCore();
    std::filesystem::remove(Dir() + "System/pictlib.rcc");
    MakeCore();
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    AppCore->LoadImage("info", picture, true);
    EXPECT_EQ(picture.size(), QSize(4, 4));
}

} // namespace
