// Seeds: designs and clipboard files written by the filer from objects of every kind, the
// program's own template database, textures and art bitmaps, metafiles from the test fixtures'
// byte writers, and the preferences file as the program writes it.
#include "fuzz/seeds.h"

#include "objects/barcode/Gbarcode.h"
#include "objects/shapes/Gimage.h"
#include "platform/ansi.h"
#include "platform/application.h"
#include "platform/graphics.h"
#include "platform/metafile.h"
#include "platform/registry.h"
#include "platform/stream.h"
#include "stock/Gfiler.h"
#include "stock/Labellay.h"
#include "stock/Prefs.h"
#include "stock/Tpltable.h"
#include "support/metafilewriter.h"
#include "surface/Gmqpanel.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <cstring>
#include <functional>
#include <memory>

namespace {

using Bytes = std::vector<uint8_t>;
using mftest::TEmf;
using mftest::TWmf;

// A file that cannot be opened gives the same empty result as an empty file. A caller that must
// not make a seed of nothing has to test for it, as DesignSeeds does.
Bytes FileBytes(const QString& FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray all = file.readAll();
    return Bytes(all.begin(), all.end());
}

Bytes Text(const std::string& S) { return Bytes(S.begin(), S.end()); }

// A BMP of each depth the loader reads.
std::vector<TFuzzSeed> BmpSeeds()
{
    using namespace mftest;
    std::vector<TFuzzSeed> seeds;
    // Three pixels at one bit do not fill a byte, so each row ends inside one. The same colours go
    // to Dib and to DibInfo; change both together.
    seeds.push_back({ "bits1",
        BmpFile(Dib(3, 2, 1, { 0, 1, 1, 1, 0, 1 }, { 0, 0xFFFFFF }), DibInfo({ 0, 0xFFFFFF })) });
    seeds.push_back({ "bits4",
        BmpFile(Dib(2, 2, 4, { 0, 1, 2, 3 }, { 0, 0xFF0000, 0x00FF00, 0x0000FF }),
            DibInfo({ 0, 0xFF0000, 0x00FF00, 0x0000FF })) });
    seeds.push_back({ "bits8",
        BmpFile(Dib(3, 1, 8, { 0, 1, 2 }, { 0x102030, 0x405060, 0x708090 }),
            DibInfo({ 0x102030, 0x405060, 0x708090 })) });
    // DesignSeeds and PictureSeeds take this seed by its position, BmpSeeds()[3], so a depth added
    // above it would hand them another bitmap.
    seeds.push_back({ "bits24",
        BmpFile(Dib(2, 2, 24, { 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00 }), DibInfo()) });
    seeds.push_back({ "bits32", BmpFile(Dib(2, 1, 32, { 0x123456, 0xABCDEF }), DibInfo()) });
    return seeds;
}

// Metafiles of the record families the player knows, in both formats.
std::vector<TFuzzSeed> MetafileSeeds()
{
    using namespace mftest;
    std::vector<TFuzzSeed> seeds;
    {
        TWmf w(0, 0, 1000, 1000, 1000);
        w.Pen(0, 20, Rgb(255, 0, 0));
        // A WMF create record names no handle: the object takes the lowest free slot. The pen made
        // first is therefore 0 and the brush 1, and the Select calls depend on that order.
        w.Select(0);
        w.Brush(0, Rgb(0, 0, 255));
        w.Select(1);
        w.Rectangle(100, 100, 900, 900);
        w.Ellipse(0, 0, 500, 500);
        w.RoundRect(0, 0, 1000, 1000, 300, 300);
        w.ArcKind(0x081A, 0, 0, 1000, 1000, 1000, 500, 500, 0);
        w.Polyline({ { 0, 0 }, { 500, 900 }, { 900, 100 } });
        w.Polyline({ { 0, 1000 }, { 1000, 1000 }, { 0, 0 } }, true);
        w.PolyFill(2);
        w.PolyPolygon({ { { 100, 100 }, { 900, 100 }, { 900, 900 } },
            { { 300, 300 }, { 700, 300 }, { 700, 700 } } });
        // The pen in slot 0 is still selected here, so the player meets the deletion of an object
        // in use.
        w.Delete(0);
        // Must stay first: DesignSeeds and PictureSeeds read it as element 0.
        seeds.push_back({ "wmf-shapes", w.Bytes() });
    }
    {
        TWmf w(-500, -500, 500, 500, 1440);
        // The mapping mode comes before the window extent because GDI ignores an extent while a
        // fixed-scale mode is set.
        w.MapMode(8);
        w.WindowOrg(-500, -500);
        w.WindowExt(100, 100);
        w.Font(-40, 450, 700, "Arial");
        w.Select(0);
        w.TextAlign(24);
        w.BkMode(1);
        w.TextColor(Rgb(0, 128, 0));
        w.TextOut(-480, -450, "Label");
        // The clipping up to RestoreDC(-1), which returns to the state saved last, is undone
        // before the bitmaps are drawn. The region takes slot 1, as the font holds slot 0.
        w.SaveDC();
        w.IntersectClip(-500, -500, 0, 0);
        w.Region({ { 0, 0, 50, 50 }, { 60, 60, 90, 90 } });
        w.SelectClipRegion(1);
        w.RestoreDC(-1);
        w.StretchDib(0, 0, 100, 100, 2, 2, Dib(2, 2, 24, { 0xFF0000, 0x00FF00, 0x0000FF, 0 }));
        w.StretchDib(0, 0, 100, 50, 2, 1, Dib(2, 1, 1, { 0, 1 }, { 0, 0xFFFF00 }));
        // No WMF record has this function number, so the player has to step over a record it does
        // not know.
        w.Rec(0x7777, { 1, 2, 3 });
        seeds.push_back({ "wmf-text-clip-dib", w.Bytes() });
    }
    {
        TEmf e(100, 100);
        e.Pen(1, 5, 3, Rgb(0, 0, 0));
        // EMF create records carry their handle, unlike those of WMF. Numbering starts at 1
        // because 0 stands for the metafile itself.
        e.Select(1);
        e.Brush(2, 2, Rgb(255, 0, 0), 3);
        e.Select(2);
        e.Rectangle(0, 0, 50, 50);
        e.Ellipse(10, 10, 90, 90);
        e.Pie(0, 0, 100, 100, 100, 50, 50, 0);
        // Equal scales with opposite off-diagonal terms shrink and rotate, so the rectangle drawn
        // after this comes out turned and not along the axes.
        e.WorldTransform(0.5f, 0.1f, -0.1f, 0.5f, 50, 50);
        // The top bit marks a stock object, which is selected without a create record.
        e.Select(0x80000004);
        e.Rectangle(0, 0, 100, 100);
        // Must stay third: PictureSeeds reads it as element 2.
        seeds.push_back({ "emf-shapes", e.Bytes() });
    }
    {
        TEmf e(120, 80);
        e.EmfPlusComment();
        e.ClipRegion({ { 0, 0, 60, 80 } });
        e.Font(1, -20, 900, 700, u"Times New Roman");
        e.Select(1);
        e.TextAlign(24);
        e.BkMode(2);
        e.TextColor(Rgb(0, 0, 255));
        e.TextOutW(5, 40, u"Emf text");
        e.SaveDC();
        e.PolyFill(1);
        // The figure is collected between BeginPath and EndPath and painted only by FillPath, so
        // these calls cannot change places. The fill mode is set inside the saved state and goes
        // with RestoreDC.
        e.BeginPath();
        e.MoveTo(0, 80);
        e.LineTo(120, 80);
        e.LineTo(0, 0);
        e.CloseFigure();
        e.EndPath();
        e.FillPath();
        e.RestoreDC(-1);
        e.StretchDibits(
            0, 0, 60, 40, 2, 2, Dib(2, 2, 24, { 0xFF0000, 0x00FF00, 0x0000FF, 0 }), DibInfo());
        seeds.push_back({ "emf-text-path-dib", e.Bytes() });
    }
    return seeds;
}

// Builds a panel of objects, one of each of the given kinds with their defaults.
class TSeedPanel {
public:
    // FOwner is declared before FPanel because members are initialised in that order and the panel
    // is constructed with its owner.
    TSeedPanel()
        : FOwner(std::make_unique<TComponent>(nullptr))
        , FPanel(new TGMarquetelPanel(FOwner.get()))
    {
        FPanel->SetBounds(0, 0, 400, 300);
    }
    // The owner goes first, then the waiting events are handled, so they are dealt with before the
    // next panel is built.
    ~TSeedPanel()
    {
        FOwner.reset();
        Application->ProcessMessages();
    }

    // Creates the object by its registered class name, places it on the panel and runs its loaded
    // step before it joins the list that is written out. Kind must name a registered control. The
    // result is null when the object is not a T, so T has to match Kind.
    template <typename T = TControl> T* Add(const char* Kind)
    {
        auto* obj = dynamic_cast<TControl*>(
            TClassRegistry::Instance().CreateComponent(Kind, FOwner.get()));
        obj->SetParent(FPanel);
        // The list has not grown yet, so names count from Component0 and stay distinct within one
        // panel.
        obj->SetName("Component" + std::to_string(FObjects.size()));
        const int n = static_cast<int>(FObjects.size());
        // The product is taken before the remainder: object 8 lands at 10 + 240 = 250 across and
        // 10 + 160 = 170 down, and object 10 is back at (10, 10).
        obj->SetBounds(10 + 30 * n % 300, 10 + 20 * n % 200, 80, 30);
        TLoadedAccess::CallLoaded(obj);
        FObjects.push_back(obj);
        return dynamic_cast<T*>(obj);
    }
    // The objects are written in the order they were added, with no layout after them; this is the
    // whole of a clipboard seed.
    Bytes ObjectList() const
    {
        Bytes d;
        TValueWriter w(d);
        TGLabelObjectFiler().WriteObjectList(w, FObjects);
        return d;
    }
    // A second writer on the same bytes puts the layout list after the object list, which is the
    // order of a design.
    Bytes Design(const TLabelLayout& Layout = DefaultLabelLayout()) const
    {
        Bytes d = ObjectList();
        TValueWriter w(d);
        WriteLayoutList(w, Layout);
        return d;
    }

private:
    std::unique_ptr<TComponent> FOwner;
    TGMarquetelPanel* FPanel;
    std::vector<TControl*> FObjects;
};

// Each name serves twice: as the class name for the registry and as the name of the seed that
// holds this kind alone.
const char* const Kinds[] = { "TGPLabel", "TGCounterLabel", "TGSymbolLabel", "TGMultiLineLabel",
    "TGLabelShapes", "TGLineShape", "TSuperShape", "TGImage", "TGBarcodeLabel" };

// Designs (or, with Clipboard, the object lists a copy writes): every kind together, each
// kind alone, pictures of both kinds, barcodes of several symbologies.
std::vector<TFuzzSeed> DesignSeeds(bool Clipboard, const std::string& SourceFolder)
{
    std::vector<TFuzzSeed> seeds;
    // One step for both targets, so every panel below gives either a full design or just its
    // object list.
    auto take = [&](const std::string& Name, const TSeedPanel& P) {
        seeds.push_back({ Name, Clipboard ? P.ObjectList() : P.Design() });
    };
    {
        TSeedPanel p;
        for (const char* kind : Kinds)
            p.Add(kind);
        take("every-kind", p);
    }
    for (const char* kind : Kinds) {
        TSeedPanel p;
        p.Add(kind);
        take(kind, p);
    }
    {
        TSeedPanel p;
        TBitmap bitmap;
        bitmap.LoadFromStream(BmpSeeds()[3].Data);
        p.Add<TGImage>("TGImage")->Picture()->SetGraphic(&bitmap);
        TMetafile metafile;
        metafile.LoadFromStream(MetafileSeeds()[0].Data);
        p.Add<TGImage>("TGImage")->Picture()->SetGraphic(&metafile);
        take("pictures", p);
    }
    {
        TSeedPanel p;
        // The number for EAN-13 has twelve digits and the one for ITF-14 thirteen, each one short
        // of the full code, which leaves the check digit to the program.
        const std::pair<TBarcodeSymbology, const char*> codes[] = { { bcEAN13, "590123412345" },
            { bcQRCode, "https://example.org/{N}" }, { bcDataMatrix, "LOT {N}" },
            { bcPDF417, "PDF417 data" }, { bcITF14, "1234567890123" } };
        for (const auto& [symbology, data] : codes) {
            auto* b = p.Add<TGBarcodeLabel>("TGBarcodeLabel");
            b->SetSymbology(symbology);
            b->SetData(data);
            b->SetSerial(true);
        }
        take("barcodes", p);
    }
    // These have no clipboard form here. The design from the test data is left out when it cannot
    // be read, so the number of seeds can differ between source trees.
    if (!Clipboard) {
        TSeedPanel p;
        seeds.push_back({ "empty", p.Design() });
        const Bytes serials
            = FileBytes(QString::fromStdString(SourceFolder + "/tests/data/serials.mq"));
        if (!serials.empty())
            seeds.push_back({ "serials", serials });
    }
    return seeds;
}

std::vector<TFuzzSeed> StreamSeeds()
{
    Bytes d;
    {
        TValueWriter w(d);
        w.WriteListBegin();
        // The values need different widths: 0, -1 and 127 fit in 8 signed bits, -129 needs 16, and
        // 40000 and -70000 need 32.
        for (int32_t v : { 0, -1, 127, -129, 40000, -70000 })
            w.WriteInteger(v);
        w.WriteFloat(2.625L);
        w.WriteString("short");
        // Longer than the 255 characters one length byte can count, where the string before it is
        // well below that.
        w.WriteString(std::string(300, 'x'));
        w.WriteIdent("clRed");
        w.WriteBoolean(true);
        w.WriteBoolean(false);
        w.WriteNil();
        w.WriteSet({ "fsBold", "fsItalic" });
        w.WriteBinary(Bytes { 1, 2, 3, 4 });
        // An empty list inside the outer one; the WriteListEnd after its own closes the outer
        // list.
        w.WriteListBegin();
        w.WriteListEnd();
        w.WriteListEnd();
    }
    // A layout list is values only (object records hold untagged names and signatures).
    Bytes layout;
    {
        TValueWriter w(layout);
        WriteLayoutList(w, DefaultLabelLayout());
    }
    return { { "every-value", d }, { "layout-list", layout } };
}

std::vector<TFuzzSeed> ProfileSeeds()
{
    std::vector<TFuzzSeed> seeds;
    const AnsiString file = PreferencesFileName();
    // Removed first so that the seed holds just what SavePreferences writes, without entries left
    // by an earlier run. The file that PreferencesFileName names is really deleted and rewritten.
    // A file that is not there is no error.
    QFile::remove(AnsiToQString(file));
    TFont font;
    SavePreferences(file, font, TFormShowState::Maximized, 800, 600, 10, 20);
    seeds.push_back({ "written", FileBytes(AnsiToQString(file)) });
    // Holds what a person may type and the program does not write: a comment, a hexadecimal and a
    // negative number, a number too large for 32 bits, an empty value, a line without a key and a
    // section without its closing bracket.
    seeds.push_back({ "hand-edited",
        Text("; edited by hand\r\n[Printer]\r\nTopMarginNudge=0x10\r\nLeftMarginNudge=-3\r\n"
             "[Font]\r\nName=Courier New\r\nSize=600\r\nBold=1\r\n[FormPos]\r\nLFS=2\r\n"
             "LFW=99999999999\r\n[MRU]\r\nF0=/home/user/a.mq\r\nF1=\r\n=x\r\n[broken\r\n") });
    return seeds;
}

std::vector<TFuzzSeed> TemplateSeeds(const std::string& BuildFolder)
{
    std::vector<TFuzzSeed> seeds;
    TTemplateTable table;
    ReadTemplateFile(BuildFolder + "/MQ2TPL.dat", table);
    // Each seed starts again from the first record, so the larger ones contain the smaller ones.
    for (int count : { 1, 4, 20 }) {
        Bytes d;
        TValueWriter w(d);
        w.WriteListBegin();
        // Stops at the first slot without a name. With three named slots, for example, records-4
        // and records-20 would hold the same three records.
        for (int i = 0; i < count && !table.Slots[size_t(i)].TemplateName.empty(); ++i)
            WriteLayoutFields(w, table.Slots[size_t(i)]);
        w.WriteListEnd();
        seeds.push_back({ "records-" + std::to_string(count), d });
    }
    return seeds;
}

// The program's textures and art bitmaps (small ones) and the fixtures' bitmaps.
std::vector<TFuzzSeed> BitmapFileSeeds(const std::string& BuildFolder)
{
    std::vector<TFuzzSeed> seeds = BmpSeeds();
    for (const char* folder : { "bmbrush", "art" }) {
        QDir dir(QString::fromStdString(BuildFolder + "/" + folder));
        int taken = 0;
        // Sorting by size puts the largest first and Reversed turns that round, so the smallest
        // files come first. The break below relies on it: once one file is too large, all after it
        // are too.
        for (const QFileInfo& info :
            dir.entryInfoList({ "*.bmp" }, QDir::Files, QDir::Size | QDir::Reversed)) {
            if (info.size() > 32768 || taken == 3)
                break;
            // The folder name in front keeps files of the same name in the two folders apart.
            seeds.push_back({ std::string(folder) + "-" + info.baseName().toStdString(),
                FileBytes(info.filePath()) });
            ++taken;
        }
    }
    return seeds;
}

Bytes ImageFile(const char* Format)
{
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(Qt::white);
    // The painter is a temporary that ends with this statement, so the image is no longer being
    // painted on when it is saved.
    QPainter(&image).fillRect(1, 1, 3, 2, Qt::red);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, Format);
    return Bytes(out.begin(), out.end());
}

// Puts a selector byte in front of the data. PictureSeeds uses 0 for stored picture data and 1 to
// 6 for BMP, WMF, EMF, PNG, JPG and GIF files; these numbers must agree with the entry that reads
// them.
Bytes Prefixed(uint8_t First, const Bytes& Rest)
{
    Bytes d { First };
    d.insert(d.end(), Rest.begin(), Rest.end());
    return d;
}

std::vector<TFuzzSeed> PictureSeeds()
{
    std::vector<TFuzzSeed> seeds;
    const Bytes bmp = BmpSeeds()[3].Data;
    const std::vector<TFuzzSeed> metafiles = MetafileSeeds();
    TPicture picture;
    TBitmap bitmap;
    bitmap.LoadFromStream(bmp);
    picture.SetGraphic(&bitmap);
    seeds.push_back({ "data-bitmap", Prefixed(0, WritePictureData(picture)) });
    TMetafile metafile;
    metafile.LoadFromStream(metafiles[2].Data);
    // The same picture object is used again: its graphic is replaced once the bitmap's data has
    // been written.
    picture.SetGraphic(&metafile);
    seeds.push_back({ "data-metafile", Prefixed(0, WritePictureData(picture)) });
    seeds.push_back({ "file-bmp", Prefixed(1, bmp) });
    seeds.push_back({ "file-wmf", Prefixed(2, metafiles[0].Data) });
    seeds.push_back({ "file-emf", Prefixed(3, metafiles[2].Data) });
    seeds.push_back({ "file-png", Prefixed(4, ImageFile("PNG")) });
    seeds.push_back({ "file-jpg", Prefixed(5, ImageFile("JPG")) });
    // Qt writes no GIF: a 1 x 1 GIF89a, one transparent pixel, spelled out.
    const Bytes gif { 'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 0xFF, 0xFF,
        0xFF, 0x21, 0xF9, 4, 1, 0, 0, 0, 0, 0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 1, 0,
        0x3B };
    seeds.push_back({ "file-gif", Prefixed(6, gif) });
    return seeds;
}

// Symbology, flags (bit 0 text shown, bit 1 serial, the rest the repeat count), starting
// number, then the data.
std::vector<TFuzzSeed> BarcodeSeeds()
{
    // In the order of TBarcodeSymbology, with one text for each value. A new symbology needs its
    // text here, because an element left out would be a null pointer and strlen below reads each
    // one.
    const char* const data[BarcodeSymbologyCount]
        = { "ABC-12345", "[01]09501101530003", "CODE39", "590123412345", "9638507", "03600029145",
              "1234567890123", "https://example.org/{N}", "LOT {N}", "PDF417 {N} data" };
    std::vector<TFuzzSeed> seeds;
    for (int s = 0; s < BarcodeSymbologyCount; ++s) {
        // An odd symbology gets 3 | 4 = 7: text shown, serial, and 7 >> 2 = 1 as the repeat count.
        // An even one gets 1, just the text. The starting number is 7, lowest byte first.
        Bytes d { uint8_t(s), uint8_t(s % 2 ? 3 | 4 : 1), 7, 0, 0, 0 };
        // The text goes in without its terminating zero, so the end of the input is the end of the
        // data.
        d.insert(d.end(), data[s], data[s] + std::strlen(data[s]));
        seeds.push_back({ BarcodeSymbologyName(TBarcodeSymbology(s)), d });
    }
    return seeds;
}

std::vector<TFuzzSeed> LabelSizeSeeds()
{
    std::vector<TFuzzSeed> seeds;
    int n = 0;
    // Nearly the same size each time, about 2 5/8 by 1 inch, in the spellings a user may type:
    // decimals, a fraction, millimetres with and without spaces, centimetres and inches.
    for (const char* text : { "2.625 x 1", "2 5/8 x 1", "66.7x25.4mm", "66.7 x 25.4 mm",
             "6.67 x 2.54 cm", "2.625in x 1in" })
        seeds.push_back({ "size" + std::to_string(n++), Text(text) });
    return seeds;
}

} // namespace

// The names compared here have to match those of FuzzTargets. A target without a branch gets an
// empty list, which mkseeds reports as an error.
std::vector<TFuzzSeed> FuzzSeeds(
    const std::string& Target, const std::string& BuildFolder, const std::string& SourceFolder)
{
    if (Target == "design")
        return DesignSeeds(false, SourceFolder);
    if (Target == "paste")
        return DesignSeeds(true, SourceFolder);
    if (Target == "stream")
        return StreamSeeds();
    if (Target == "profile")
        return ProfileSeeds();
    if (Target == "bmp")
        return BitmapFileSeeds(BuildFolder);
    if (Target == "templates")
        return TemplateSeeds(BuildFolder);
    if (Target == "metafile")
        return MetafileSeeds();
    if (Target == "picture")
        return PictureSeeds();
    if (Target == "barcode")
        return BarcodeSeeds();
    if (Target == "labelsize")
        return LabelSizeSeeds();
    return {};
}
