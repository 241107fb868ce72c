// The clip-art picture object: the empty box, auto size and stretch on screen and paper, the
// menu toggles, the chooser and loading files, opacity, and the picture in design files.
#include "objectfixture.h"
#include "objects/shapes/Gimage.h"
#include "platform/ansi.h"
#include "platform/metafile.h"
#include "platform/stream.h"
#include "stock/Gfiler.h"
#include "support/metafilewriter.h"

#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QFileSystemModel>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTreeView>

using namespace mftest;

namespace {

// Exercises the picture object on the fixture's panel. A test adds a picture, hands it a bitmap or
// metafile through SetGraphic, and then compares pixels of the panel's store, recorded report
// calls or saved bytes; the store is read after PaintNow, and pixels are compared as 0xRRGGBB with
// the alpha bits masked off. Saved and Read form a round trip through the design file format.
// ImageChooser adds a temporary home folder and a recording message box handler, and works the
// file dialog from inside the modal handler while LoadImageFromDisk is waiting for it.
uint32_t Px(const QImage& I, int X, int Y) { return I.pixel(X, Y) & 0xFFFFFFu; }

// The caller owns the bitmap. In a call such as SetGraphic(i, *Solid(...)) it is destroyed at the
// end of that statement, before the later paint and checks.
std::unique_ptr<TBitmap> Solid(int W, int H, TColor C)
{
    auto b = std::make_unique<TBitmap>(W, H);
    QImage img(W, H, QImage::Format_RGB32);
    img.fill(ToQColor(C));
    b->SetImage(img);
    return b;
}

// A 1 x 1 inch WMF filled red.
std::vector<uint8_t> RedWmf()
{
    // 1440 units across at 1440 units to the inch make one inch, which the tests below expect as
    // 96 x 96 pixels.
    TWmf w(0, 0, 1440, 1440, 1440);
    w.Brush(0, Rgb(255, 0, 0));
    w.Select(0);
    w.Rectangle(0, 0, 1440, 1440);
    return w.Bytes();
}

// Returns void because ASSERT_TRUE needs that. A failed open ends just this function; the test is
// marked failed but its caller goes on.
void WriteFile(const QString& Path, const std::vector<uint8_t>& Data)
{
    QFile f(Path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(Data.data()), qint64(Data.size()));
}

class Images : public ObjectPanelTest {
protected:
    TGImage* AddImage(int L, int T, int W, int H)
    {
        TGImage* i = Add<TGImage>(L, T);
        // Replaces the size that the object gave itself when it was added, so a test can rely on
        // the exact box.
        i->SetBounds(L, T, W, H);
        return i;
    }
    static void SetGraphic(TGImage* I, const TGraphic& G)
    {
        // This picture is a local that ends with the method, so what the object paints or saves
        // later can't depend on it staying alive.
        TPicture p;
        p.SetGraphic(&G);
        I->SetPicture(&p);
    }
    std::vector<uint8_t> Saved(const std::vector<TControl*>& Objects)
    {
        std::vector<uint8_t> data;
        TValueWriter w(data);
        // The objects are written in the order of the list, and the tests find them again by that
        // index after Read.
        TGLabelObjectFiler().WriteObjectList(w, Objects);
        return data;
    }
    // The calls that put something on paper (the page's tool settings left out).
    std::vector<TReportCall> Drawn(TGGraphicControl* O, double X = 1.0, double Y = 2.0)
    {
        std::vector<TReportCall> out;
        // Without this filter the tests couldn't ask for exactly one call, or for none, because
        // the tool settings would be counted too.
        for (const TReportCall& c : Print(O, X, Y))
            if (c.Op != TReportOp::SetPen && c.Op != TReportOp::SetBrush
                && c.Op != TReportOp::SetFont)
                out.push_back(c);
        return out;
    }
    // Reads into a form and panel of their own, as opening a design file does.
    std::vector<TControl*> Read(const std::vector<uint8_t>& Data)
    {
        // The fixture keeps each form because the returned pointers are used after this method
        // ends. A test may read twice and still need the objects of the first reading, hence a
        // list and not a single form.
        Forms.push_back(std::make_unique<TComponent>(nullptr));
        auto* panel = new TGMarquetelPanel(Forms.back().get());
        TValueReader reader(Data);
        return TGLabelObjectFiler().ReadObjectList(reader, Forms.back().get(), panel);
    }
    std::vector<std::unique_ptr<TComponent>> Forms;
};

} // namespace

TEST_F(Images, NewPictureIsAWhiteBoxWithABlackBorderAndPrintsNothing)
{
    TGImage* i = Add<TGImage>(20, 30);
    EXPECT_EQ(i->Width(), 105);
    EXPECT_EQ(i->Height(), 105);
    EXPECT_TRUE(i->Stretch());
    EXPECT_FALSE(i->AutoSize());
    EXPECT_EQ(i->Picture()->Graphic(), nullptr);
    PaintNow();
    const QImage& s = *Panel->Store();
    // The box starts at (20, 30) and is 105 wide, so its last column is 20 + 105 - 1 = 124. The
    // checks take the left, right and top edges, then a point inside.
    EXPECT_EQ(Px(s, 20, 60), 0u);
    EXPECT_EQ(Px(s, 124, 60), 0u);
    EXPECT_EQ(Px(s, 60, 30), 0u);
    EXPECT_EQ(Px(s, 60, 60), 0xFFFFFFu);
    EXPECT_TRUE(Drawn(i).empty());
}

TEST_F(Images, AutoSizeTakesTheBitmapsSizeAtFullZoomAndStretchesWhenZoomed)
{
    TGImage* i = AddImage(0, 0, 105, 105);
    // Turning auto size on also turns stretch off, which a new picture has on. It is set before
    // the graphic, so the box follows the bitmap as soon as that arrives.
    i->SetAutoSize(true);
    EXPECT_FALSE(i->Stretch());
    SetGraphic(i, *Solid(200, 150, clRed));
    EXPECT_EQ(i->BoundsRect(), TRect(0, 0, 200, 150));
    i->SetZoom(2.0f);
    PaintNow();
    EXPECT_EQ(i->Width(), 400);
    EXPECT_EQ(i->Height(), 300);
    // At zoom 2 the box is 400 x 300. This point lies beyond the bitmap's own 200 x 150, so it is
    // red only if the bitmap was enlarged.
    EXPECT_EQ(Px(*Panel->Store(), 390, 290), 0xFF0000u);
}

TEST_F(Images, OwnSizeOnScreenButStretchedOnPaper)
{
    TGImage* i = AddImage(20, 30, 100, 100);
    i->SetStretch(false);
    SetGraphic(i, *Solid(50, 50, clRed));
    PaintNow();
    EXPECT_EQ(i->Width(), 100);
    // The 50 x 50 bitmap covers only the top left quarter of the 100 x 100 box: 25 pixels in is
    // red, while 75 pixels in is still in the box but past the bitmap.
    EXPECT_EQ(Px(*Panel->Store(), 20 + 25, 30 + 25), 0xFF0000u);
    EXPECT_EQ(Px(*Panel->Store(), 20 + 75, 30 + 75), 0xFFFFFFu);
    const auto calls = Drawn(i, 1.0, 2.0);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].Op, TReportOp::PrintImageRect);
    EXPECT_DOUBLE_EQ(calls[0].X1, 1.0 + 20 / 96.0);
    EXPECT_DOUBLE_EQ(calls[0].Y1, 2.0 + 30 / 96.0);
    // On paper the right edge is that of the whole box, 20 + 100 = 120 pixels or 1.25 inches from
    // the origin, although the image handed over keeps its own 50 x 50 pixels.
    EXPECT_DOUBLE_EQ(calls[0].X2, 1.0 + 120 / 96.0);
    EXPECT_DOUBLE_EQ(calls[0].Y2, 2.0 + 130 / 96.0);
    EXPECT_EQ(calls[0].Image.size(), QSize(50, 50));
}

TEST_F(Images, MetafileStretchesOnScreenAndPrintsAsAPictureInItsRectangle)
{
    TGImage* i = AddImage(10, 10, 60, 40);
    TMetafile mf;
    mf.LoadFromStream(RedWmf());
    SetGraphic(i, mf);
    PaintNow();
    // The box covers x 10 to 69 and y 10 to 49. The first two points sit near opposite corners;
    // the third is outside the box but would be inside the metafile's own 96 x 96 pixels.
    EXPECT_EQ(Px(*Panel->Store(), 12, 12), 0xFF0000u);
    EXPECT_EQ(Px(*Panel->Store(), 67, 47), 0xFF0000u);
    EXPECT_EQ(Px(*Panel->Store(), 75, 55), 0xFFFFFFu);
    const auto calls = Drawn(i, 0, 0);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].Op, TReportOp::StretchDraw);
    // 600 dpi device: (10, 10, 70, 50) screen pixels are (62.5, 62.5, 437.5, 312.5) device pixels.
    EXPECT_NEAR(calls[0].Rect.Left, 62, 1);
    // 437.5 and 312.5 fall halfway between two device pixels, so the tolerance of 1 accepts
    // rounding either way.
    EXPECT_NEAR(calls[0].Rect.Right, 437, 1);
    EXPECT_NEAR(calls[0].Rect.Bottom, 312, 1);
    EXPECT_FALSE(calls[0].Picture.isNull());
}

TEST_F(Images, MenuTogglesTurnTheOtherOptionOffAndShowTheirChecks)
{
    TGImage* i = Add<TGImage>(20, 30);
    EXPECT_EQ(MenuCaptions(i).back(), "AutoSize");
    Click(i, "AutoSize");
    EXPECT_TRUE(i->AutoSize());
    EXPECT_FALSE(i->Stretch());
    i->ObjectMenu->Popup(0, 0);
    EXPECT_TRUE(i->AutoSizeMenuItem->Checked());
    EXPECT_FALSE(i->StretchMenuItem->Checked());
    // The click on AutoSize may already have counted as a change, so the second click is measured
    // against the count at this point.
    const int before = Changes;
    Click(i, "Stretch to Fit");
    EXPECT_TRUE(i->Stretch());
    EXPECT_FALSE(i->AutoSize());
    EXPECT_GT(Changes, before);
    i->ObjectMenu->Popup(0, 0);
    EXPECT_TRUE(i->StretchMenuItem->Checked());
    EXPECT_FALSE(i->AutoSizeMenuItem->Checked());
}

TEST_F(Images, OpaqueExactlyForABitmapOfTheObjectsSizeUntilThePictureChanges)
{
    TGImage* i = AddImage(0, 0, 100, 100);
    EXPECT_FALSE(i->Opaque());
    SetGraphic(i, *Solid(100, 100, clBlue));
    EXPECT_TRUE(i->Opaque());
    // Widening the box leaves the object opaque although the 100 x 100 bitmap no longer has its
    // size. The answer is expected to change with the next picture, not with the bounds.
    i->SetBounds(0, 0, 120, 100);
    EXPECT_TRUE(i->Opaque());
    SetGraphic(i, *Solid(50, 50, clBlue));
    EXPECT_FALSE(i->Opaque());
    TMetafile mf;
    mf.LoadFromStream(RedWmf()); // 96 x 96 pixels
    // The box matches the metafile's size exactly, so the false below comes from the kind of
    // picture and not from a difference in size.
    i->SetBounds(0, 0, 96, 96);
    SetGraphic(i, mf);
    EXPECT_FALSE(i->Opaque());
}

TEST_F(Images, DesignFilesKeepEachPictureKindByteForByte)
{
    TGImage* empty = AddImage(1, 2, 30, 40);
    TGImage* bitmap = AddImage(5, 6, 50, 50);
    bitmap->SetStretch(false);
    SetGraphic(bitmap, *Solid(7, 5, clLime));
    TGImage* meta = AddImage(9, 9, 80, 80);
    // With auto size on, the 80 x 80 box becomes 96 x 96 once the metafile is set. After reading,
    // its bounds therefore end at 9 + 96 = 105.
    meta->SetAutoSize(true);
    TMetafile mf;
    mf.LoadFromStream(RedWmf());
    SetGraphic(meta, mf);
    EXPECT_EQ(meta->Width(), 96);
    TGImage* emf = AddImage(3, 3, 20, 20);
    TEmf e(40, 20);
    e.Rectangle(0, 0, 20, 20);
    TMetafile enhanced;
    enhanced.LoadFromStream(e.Bytes());
    SetGraphic(emf, enhanced);

    const std::vector<uint8_t> first = Saved({ empty, bitmap, meta, emf });
    const auto read = Read(first);
    ASSERT_EQ(read.size(), 4u);
    std::vector<TControl*> objects;
    for (TControl* c : read)
        objects.push_back(dynamic_cast<TGImage*>(c));
    auto* b = dynamic_cast<TGImage*>(read[1]);
    auto* m = dynamic_cast<TGImage*>(read[2]);
    ASSERT_TRUE(b && m);
    EXPECT_EQ(dynamic_cast<TGImage*>(read[0])->Picture()->Graphic(), nullptr);
    EXPECT_FALSE(b->Stretch());
    ASSERT_TRUE(b->Picture()->HasBitmap());
    EXPECT_EQ(b->Picture()->Width(), 7);
    EXPECT_TRUE(m->AutoSize());
    EXPECT_EQ(m->Picture()->Graphic()->ClassName(), "TMetafile");
    EXPECT_EQ(m->BoundsRect(), TRect(9, 9, 105, 105));
    // Read objects are named, so the second save is the one every later save repeats; the
    // pictures themselves come back byte for byte at once.
    for (size_t k = 0; k < objects.size(); ++k)
        EXPECT_EQ(WritePictureData(*static_cast<TGImage*>(objects[k])->Picture()),
            WritePictureData(*std::vector<TGImage*> { empty, bitmap, meta, emf }[k]->Picture()));
    const std::vector<uint8_t> second = Saved(objects);
    const auto again = Read(second);
    EXPECT_EQ(Saved(again), second);
}

TEST_F(Images, DamagedPictureDataIsTheDesignFilesReadingError)
{
    TGImage* meta = AddImage(9, 9, 80, 80);
    TMetafile mf;
    mf.LoadFromStream(RedWmf());
    SetGraphic(meta, mf);
    std::vector<uint8_t> data = Saved({ meta });
    // The metafile's first record length, inside the picture data, now runs past its end.
    const std::vector<uint8_t> wmf = RedWmf();
    // The search works because the metafile's bytes are stored unchanged inside the saved data,
    // which lets the damage be placed relative to their start.
    auto at = std::search(data.begin(), data.end(), wmf.begin(), wmf.end());
    ASSERT_NE(at, data.end());
    // The placeable header takes 22 bytes and the metafile header 18, so the first record starts
    // at offset 40. Its length is little-endian and counted in 16-bit words: FF 7F gives 32767
    // words, far more than this small file holds.
    at[40] = 0xFF;
    at[41] = 0x7F;
    EXPECT_THROW(Read(data), EReadError);
}

// Makes a temporary folder the home folder, where the chooser opens first, and fills it with good,
// damaged and unrelated files. Message boxes are recorded and answered with OK, so none waits for
// a user.
class ImageChooser : public Images {
protected:
    void SetUp() override
    {
        Images::SetUp();
        FHome = qgetenv("HOME");
        qputenv("HOME", Dir.path().toUtf8());
        // The upper-case extension checks that the file list ignores case when it picks out
        // picture files.
        WriteFile(Dir.filePath("Red.WMF"), RedWmf());
        WriteFile(Dir.filePath("Blue.bmp"), Solid(30, 20, clBlue)->SaveToStream());
        // Has the two signature letters of a bitmap but ends after five bytes, so it is listed by
        // its extension and then fails to load.
        WriteFile(Dir.filePath("Junk.bmp"), { 'B', 'M', 1, 2, 3 });
        WriteFile(Dir.filePath("notes.txt"), { 'x' });
        QDir(Dir.path()).mkdir("more");
        WriteFile(Dir.filePath("more/Logo.png"), {});
        Application->SetMessageBoxHandler([this](const AnsiString& Text, const AnsiString&, int) {
            Boxes.push_back(Text);
            return IDOK;
        });
    }
    void TearDown() override
    {
        // The handler captures this fixture, so it has to be removed before the fixture goes away.
        Application->SetMessageBoxHandler(nullptr);
        qputenv("HOME", FHome);
        Images::TearDown();
    }
    // Uses EXPECT_NE because ASSERT needs a void function. If the control is missing, the failure
    // is recorded with its name and null is returned.
    template <class T> static T* Child(QDialog& D, const char* Name)
    {
        T* c = D.findChild<T*>(Name);
        EXPECT_NE(c, nullptr) << Name;
        return c;
    }
    static QStringList Files(QDialog& D)
    {
        QStringList out;
        auto* files = Child<QListWidget>(D, "FileListBox1");
        for (int r = 0; r < files->count(); ++r)
            out << files->item(r)->text();
        return out;
    }
    static void ChooseFile(QDialog& D, const char* Name)
    {
        auto* files = Child<QListWidget>(D, "FileListBox1");
        // MatchFixedString compares whole names without regard to case. Exactly one match is
        // required before the item is made current.
        auto found = files->findItems(Name, Qt::MatchFixedString);
        ASSERT_EQ(found.size(), 1) << Name;
        files->setCurrentItem(found.first());
    }
    QTemporaryDir Dir;
    std::vector<AnsiString> Boxes;
    QByteArray FHome;
};

TEST_F(ImageChooser, ListsPictureFilesOfTheHomeFolderAndLoadsTheChosenOne)
{
    TGImage* i = AddImage(10, 10, 50, 50);
    QStringList listed;
    // Runs while LoadImageFromDisk has the dialog open, and its return value is the dialog's
    // result. What is needed later is copied to locals, since the dialog can't be relied on
    // afterwards.
    Application->SetModalHandler([&](QDialog& D) {
        EXPECT_EQ(D.windowTitle(), "Load Image File (BMP/WMF)");
        EXPECT_EQ(D.size(), QSize(534, 286));
        EXPECT_TRUE(Child<QCheckBox>(D, "CBStretch")->isChecked());
        listed = Files(D);
        ChooseFile(D, "Red.WMF");
        Child<QCheckBox>(D, "CBAutoSize")->click();
        EXPECT_FALSE(Child<QCheckBox>(D, "CBStretch")->isChecked());
        return mrOk;
    });
    const int before = Changes;
    i->LoadImageFromDisk();
    EXPECT_EQ(listed, QStringList({ "Blue.bmp", "Junk.bmp", "Red.WMF" }));
    ASSERT_NE(i->Picture()->Graphic(), nullptr);
    EXPECT_EQ(i->Picture()->Graphic()->ClassName(), "TMetafile");
    EXPECT_TRUE(i->AutoSize());
    EXPECT_FALSE(i->Stretch());
    EXPECT_EQ(i->BoundsRect(), TRect(10, 10, 106, 106));
    EXPECT_GT(Changes, before);
    EXPECT_TRUE(Boxes.empty());

    // The next chooser opens in that folder again; OK without a file changes nothing.
    QDir::setCurrent(QDir::rootPath());
    QString folder;
    Application->SetModalHandler([&](QDialog& D) {
        auto* tree = Child<QTreeView>(D, "DirectoryListBox1");
        folder = static_cast<QFileSystemModel*>(tree->model())->filePath(tree->currentIndex());
        return mrOk;
    });
    i->LoadImageFromDisk();
    EXPECT_EQ(QDir(folder), QDir(Dir.path()));
    EXPECT_EQ(i->Picture()->Graphic()->ClassName(), "TMetafile");
    EXPECT_TRUE(i->AutoSize());
    EXPECT_EQ(QDir::currentPath(), QDir::rootPath());
}

TEST_F(ImageChooser, AFileThatIsNoPictureShowsTheErrorAndEmptiesThePicture)
{
    TGImage* i = AddImage(10, 10, 50, 50);
    SetGraphic(i, *Solid(5, 5, clRed));
    Application->SetModalHandler([&](QDialog& D) {
        ChooseFile(D, "Junk.bmp");
        // Selecting the file already brings up one message from the preview. OK then loads the
        // file again for the object, which gives the second message checked below.
        EXPECT_EQ(Boxes.size(), 1u); // the preview
        return mrOk;
    });
    i->LoadImageFromDisk();
    ASSERT_EQ(Boxes.size(), 2u);
    EXPECT_EQ(Boxes[1], "Error loading file!");
    EXPECT_EQ(i->Picture()->Graphic(), nullptr);
    // The picture is emptied but the box keeps its place and its 50 x 50 size.
    EXPECT_EQ(i->BoundsRect(), TRect(10, 10, 60, 60));

    // A bitmap chosen and then cancelled leaves the object alone.
    Application->SetModalHandler([&](QDialog& D) {
        ChooseFile(D, "Blue.bmp");
        return mrCancel;
    });
    i->LoadImageFromDisk();
    EXPECT_EQ(i->Picture()->Graphic(), nullptr);
}
