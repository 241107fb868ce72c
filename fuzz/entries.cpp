// The entry of each reader: the bytes go in as the program meets them (a file opened, pasted or
// found in the program folder, a picture in a design, text typed into a dialog) and whatever
// reads is then used as the program uses it (painted, printed, saved and read again).
#include "fuzz/entries.h"

#include "objects/Objkinds.h"
#include "objects/barcode/Gbarcode.h"
#include "platform/ansi.h"
#include "platform/application.h"
#include "platform/canvas.h"
#include "platform/fonts.h"
#include "platform/graphics.h"
#include "platform/inifile.h"
#include "platform/menus.h"
#include "platform/metafile.h"
#include "platform/mrulist.h"
#include "platform/pagerecorder.h"
#include "platform/stream.h"
#include "platform/widgetdefaults.h"
#include "stock/Gfiler.h"
#include "stock/Labellay.h"
#include "stock/Prefs.h"
#include "stock/Tpltable.h"
#include "surface/Gmqpanel.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

std::vector<uint8_t> Bytes(const uint8_t* Data, size_t Size)
{
    return Size ? std::vector<uint8_t>(Data, Data + Size) : std::vector<uint8_t>();
}

void WriteScratchFile(const AnsiString& FileName, const uint8_t* Data, size_t Size)
{
    QFile file(AnsiToQString(FileName));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(reinterpret_cast<const char*>(Data), static_cast<qint64>(Size))
            != static_cast<qint64>(Size))
        throw EFuzzDefect("cannot write the scratch file " + FileName);
}

// A panel of the size the main window starts with, owned by its own form.
struct TPanelFixture {
    TPanelFixture()
        : Owner(std::make_unique<TComponent>(nullptr))
        , Panel(new TGMarquetelPanel(Owner.get()))
    {
        Panel->SetBounds(0, 0, 400, 300);
    }
    ~TPanelFixture()
    {
        Owner.reset();
        Application->ProcessMessages();
    }
    std::unique_ptr<TComponent> Owner;
    TGMarquetelPanel* Panel;
};

// Paints until nothing is left to paint, at 100 % and zoomed, as the window does after Open.
void PaintSettles(TGMarquetelPanel& Panel)
{
    for (Single zoom : { 1.0f, 1.5f, 1.0f }) {
        Panel.SetZoom(zoom);
        Panel.Invalidate();
        bool settled = false;
        for (int i = 0; i < 5 && !settled; ++i) {
            Application->ProcessMessages();
            Panel.PaintDirty();
            settled = Panel.DirtyRegion().isEmpty();
        }
        if (!settled)
            throw EFuzzDefect("every paint asks for another");
    }
}

void PrintPanel(TGMarquetelPanel& Panel)
{
    TPageRecorder page { TDeviceMetrics() };
    page.OnPrint = [&](TBaseReport& R) { Panel.PrintObjects(&R, 0.5, 0.5); };
    page.Execute();
}

std::vector<uint8_t> SaveDesign(TGMarquetelPanel& Panel, const TLabelLayout& Layout)
{
    Panel.RemoveObjectsOutside();
    std::vector<TControl*> objects;
    for (int i = 0; i < Panel.ObjectCount(); ++i)
        objects.push_back(Panel.Objects(i));
    std::vector<uint8_t> data;
    TValueWriter writer(data);
    TGLabelObjectFiler().WriteObjectList(writer, objects);
    WriteLayoutList(writer, Layout);
    return data;
}

// A design that opened is used, then saved; the saved file must open again.
void UseOpenedDesign(TGMarquetelPanel& Panel, const TLabelLayout& Layout)
{
    Panel.HookAllObjects();
    PaintSettles(Panel);
    PrintPanel(Panel);
    const std::vector<uint8_t> saved = SaveDesign(Panel, Layout);
    TPanelFixture again;
    TValueReader reader(saved);
    TLabelLayout layout;
    try {
        TGLabelObjectFiler().ReadDesignFrom(reader, again.Owner.get(), again.Panel, layout);
    } catch (const std::exception& e) {
        throw EFuzzDefect(
            std::string("a design that opened saved as one that does not: ") + e.what());
    }
    if (again.Panel->ObjectCount() != Panel.ObjectCount())
        throw EFuzzDefect("the saved design reads back with another number of objects");
}

// Open: the file read by ReadDesign into an empty panel.
TFuzzResult FuzzDesign(const uint8_t* Data, size_t Size)
{
    const AnsiString file = FuzzScratchFolder() + "design.mq";
    WriteScratchFile(file, Data, Size);
    TPanelFixture f;
    TLabelLayout layout = DefaultLabelLayout();
    try {
        if (!TGLabelObjectFiler().ReadDesign(f.Owner.get(), f.Panel, layout, file))
            throw EFuzzDefect("the written design file is missing");
    } catch (const EFuzzDefect&) {
        throw;
    } catch (const std::exception&) {
        if (f.Panel->ObjectCount() != 0)
            throw EFuzzDefect("a damaged design left half-read objects");
        return TFuzzResult::Refused;
    }
    UseOpenedDesign(*f.Panel, layout);
    return TFuzzResult::Accepted;
}

// Paste: the clipboard file of the settings folder, read by the panel's Paste command into a
// panel that already holds an object.
TFuzzResult FuzzPaste(const uint8_t* Data, size_t Size)
{
    // As the main window sets up its panel; outlives the panel.
    TGLabelObjectFiler filer;
    TPanelFixture f;
    auto* first = dynamic_cast<TControl*>(
        TClassRegistry::Instance().CreateComponent("TGPLabel", f.Owner.get()));
    first->SetParent(f.Panel);
    first->SetName("Component0");
    first->SetBounds(10, 10, 80, 30);
    TLoadedAccess::CallLoaded(first);
    WriteScratchFile(SettingsFolder() + "Clipbrd.tmp", Data, Size);
    f.Panel->SetObjectFiling(&filer);
    f.Panel->SetLastPasteTick(0);
    try {
        f.Panel->ClipboardCommand(ccPaste);
    } catch (const std::exception&) {
        if (f.Panel->ObjectCount() != 1)
            throw EFuzzDefect("a damaged clipboard file left half-read objects");
        return TFuzzResult::Refused;
    }
    UseOpenedDesign(*f.Panel, DefaultLabelLayout());
    return f.Panel->ObjectCount() > 1 ? TFuzzResult::Accepted : TFuzzResult::Refused;
}

// The value stream read value by value through the typed readers; skipping the same values
// must end at the same place.
TFuzzResult FuzzStream(const uint8_t* Data, size_t Size)
{
    TValueReader typed(Data, Size);
    bool typedOk = true;
    size_t depth = 0;
    try {
        while (typed.Remaining() > 0) {
            switch (typed.NextValue()) {
            case TValueType::vaList:
                typed.ReadListBegin();
                ++depth;
                break;
            case TValueType::vaNull:
                if (depth == 0)
                    throw EReadError("Invalid stream format");
                typed.ReadListEnd();
                --depth;
                break;
            case TValueType::vaInt8:
            case TValueType::vaInt16:
            case TValueType::vaInt32:
                (void)typed.ReadInteger();
                break;
            case TValueType::vaExtended:
                (void)std::isfinite(static_cast<double>(typed.ReadFloat()));
                break;
            case TValueType::vaString:
            case TValueType::vaLString:
                (void)typed.ReadString();
                break;
            case TValueType::vaIdent:
            case TValueType::vaFalse:
            case TValueType::vaTrue:
            case TValueType::vaNil:
                (void)typed.ReadIdent();
                break;
            case TValueType::vaBinary:
                (void)typed.ReadBinary();
                break;
            case TValueType::vaSet:
                (void)typed.ReadSet();
                break;
            default:
                throw EReadError("Invalid stream format");
            }
        }
        if (depth != 0)
            throw EReadError("Invalid stream format");
    } catch (const EReadError&) {
        typedOk = false;
    }

    TValueReader skipped(Data, Size);
    bool skippedOk = true;
    try {
        while (skipped.Remaining() > 0)
            skipped.SkipValue();
    } catch (const EReadError&) {
        skippedOk = false;
    }
    if (typedOk != skippedOk || (typedOk && typed.Position() != skipped.Position()))
        throw EFuzzDefect("skipping values and reading them disagree");
    return typedOk ? TFuzzResult::Accepted : TFuzzResult::Refused;
}

// MQ2.INI in the settings folder: preferences and recent files read at start-up, then written
// back over the same file (every other line kept) and read again.
TFuzzResult FuzzProfile(const uint8_t* Data, size_t Size)
{
    const AnsiString file = PreferencesFileName();
    WriteScratchFile(file, Data, Size);
    const int32_t nudges[]
        = { TopMarginNudge, LeftMarginNudge, VerticalSpacing, HorizontalSpacing };
    TFont font;
    TFormPos pos;
    LoadPreferences(file, font, pos);
    {
        TComponent owner(nullptr);
        auto* menu = new TMenuItem(&owner);
        auto* mru = new TMRUFileList(&owner);
        mru->SetFileMenu(menu);
        mru->SetMaximum(5);
        mru->AutoSaveName = file;
        mru->AutoSaveKey = "MRU";
        mru->LoadAutoSaveFile();
        mru->AddItem("/tmp/label.mq");
        mru->SaveAutoSaveFile();
    }
    SavePreferences(file, font, TFormShowState::Normal, pos.LFW, pos.LFH, pos.LFT, pos.LFL);
    TFont again;
    TFormPos againPos;
    LoadPreferences(file, again, againPos);
    TIniFile ini(file);
    for (const char* section : { "Printer", "FormPos", "MRU" })
        (void)ini.ReadSectionValues(section);
    TopMarginNudge = nudges[0];
    LeftMarginNudge = nudges[1];
    VerticalSpacing = nudges[2];
    HorizontalSpacing = nudges[3];
    return TFuzzResult::Accepted;
}

void DrawGraphic(const TGraphic& Graphic)
{
    TCanvas canvas(48, 40);
    Graphic.Draw(canvas, TRect(0, 0, 48, 40));
    Graphic.Draw(canvas, TRect(5, 5, 6, 7));
}

// A BMP file as the super shapes' textures and the pictures of designs load it.
TFuzzResult FuzzBmp(const uint8_t* Data, size_t Size)
{
    TBitmap bitmap;
    try {
        bitmap.LoadFromStream(Bytes(Data, Size));
    } catch (const std::exception&) {
        return TFuzzResult::Refused;
    }
    DrawGraphic(bitmap);
    const std::vector<uint8_t> saved = bitmap.SaveToStream();
    TBitmap again;
    try {
        again.LoadFromStream(saved);
    } catch (const std::exception& e) {
        throw EFuzzDefect(std::string("a saved bitmap does not load: ") + e.what());
    }
    if (again.Width() != bitmap.Width() || again.Height() != bitmap.Height())
        throw EFuzzDefect("a saved bitmap loads at another size");
    return TFuzzResult::Accepted;
}

// MQ2TPL.dat: the stocks as the template picker lists, filters and describes them.
TFuzzResult FuzzTemplates(const uint8_t* Data, size_t Size)
{
    auto table = std::make_unique<TTemplateTable>();
    TValueReader reader(Data, Size);
    const TTemplateReadResult result = ReadTemplateData(reader, *table);
    TLabelSize size;
    size.Width = 2.625;
    size.Height = 1;
    for (const TLabelLayout& t : table->Slots) {
        if (t.TemplateName.empty())
            continue;
        (void)TemplateListText(t.TemplateName);
        (void)TemplateDescription(t);
        (void)TemplateShown(t, ProductPreset(t.ProductType), PrinterPreset(t.PrinterType),
            RegionPreset(t.PaperSize));
        bool turned = false;
        if (SizeMatches(t, size, &turned))
            (void)SizeMatchedLine(t, turned);
    }
    return result.Error.empty() ? TFuzzResult::Accepted : TFuzzResult::Refused;
}

// A WMF or EMF: loaded, recorded as the picture printing uses, played on screen.
TFuzzResult FuzzMetafile(const uint8_t* Data, size_t Size)
{
    const std::vector<uint8_t> bytes = Bytes(Data, Size);
    {
        // The player on its own takes any bytes and refuses what is no metafile.
        QImage image(32, 32, QImage::Format_RGB32);
        QPainter painter(&image);
        (void)PlayMetafile(painter, QRectF(0, 0, 32, 32), bytes);
    }
    (void)MetafileFrameInches(bytes);
    TMetafile metafile;
    try {
        metafile.LoadFromStream(bytes);
    } catch (const std::exception&) {
        return TFuzzResult::Refused;
    }
    (void)metafile.Picture();
    DrawGraphic(metafile);
    QImage image(40, 30, QImage::Format_RGB32);
    QPainter painter(&image);
    metafile.Play(painter, QRectF(2, 2, 36, 26));
    return TFuzzResult::Accepted;
}

// A clip-art picture: the first byte says how it arrives, as the picture data of a design
// (class name, size, BMP or metafile) or as a file of the picture chooser by its extension.
TFuzzResult FuzzPicture(const uint8_t* Data, size_t Size)
{
    if (Size == 0)
        return TFuzzResult::Refused;
    static const char* const Extensions[] = { "", ".bmp", ".wmf", ".emf", ".png", ".jpg", ".gif" };
    const char* ext = Extensions[Data[0] % std::size(Extensions)];
    TPicture picture;
    try {
        if (*ext == 0) {
            ReadPictureData(picture, Bytes(Data + 1, Size - 1));
        } else {
            const AnsiString file = FuzzScratchFolder() + "picture" + ext;
            WriteScratchFile(file, Data + 1, Size - 1);
            LoadPictureFile(picture, file);
        }
    } catch (const std::exception&) {
        return TFuzzResult::Refused;
    }
    if (!picture.Graphic())
        return TFuzzResult::Refused;
    DrawGraphic(*picture.Graphic());
    TPicture again;
    try {
        ReadPictureData(again, WritePictureData(picture));
    } catch (const std::exception& e) {
        throw EFuzzDefect(std::string("a stored picture does not read back: ") + e.what());
    }
    return TFuzzResult::Accepted;
}

// The barcode dialog's values (symbology, text shown, serial number, starting number, data)
// taken by a barcode on a panel, which then fits its box, paints and prints.
TFuzzResult FuzzBarcode(const uint8_t* Data, size_t Size)
{
    if (Size < 6)
        return TFuzzResult::Refused;
    TPanelFixture f;
    auto* barcode = new TGBarcodeLabel(f.Owner.get());
    barcode->SetParent(f.Panel);
    barcode->SetName("Component0");
    barcode->SetBounds(10, 10, 120, 60);
    TLoadedAccess::CallLoaded(barcode);
    int32_t start = 0;
    std::memcpy(&start, Data + 2, 4);
    barcode->SetSymbology(static_cast<TBarcodeSymbology>(Data[0] % BarcodeSymbologyCount));
    barcode->SetShowText(Data[1] & 1);
    barcode->SetSerial(Data[1] & 2);
    barcode->SetRepeatEach(Data[1] >> 2);
    barcode->SetStartingnumber(start);
    barcode->SetData(AnsiString(reinterpret_cast<const char*>(Data + 6), Size - 6));
    barcode->FitBoxToCode();
    const bool valid = barcode->DataError().empty();
    barcode->NextLabel();
    UseOpenedDesign(*f.Panel, DefaultLabelLayout());
    return valid ? TFuzzResult::Accepted : TFuzzResult::Refused;
}

// The size typed into the template picker's size search.
TFuzzResult FuzzLabelSize(const uint8_t* Data, size_t Size)
{
    TLabelSize size;
    if (!ParseLabelSize(AnsiString(reinterpret_cast<const char*>(Data), Size), size))
        return TFuzzResult::Refused;
    if (!(size.Width > 0 && size.Height > 0 && std::isfinite(size.Width)
            && std::isfinite(size.Height)))
        throw EFuzzDefect("a label size was taken that is not two positive numbers");
    (void)NoSizeMatchLine(size);
    return TFuzzResult::Accepted;
}

} // namespace

const std::vector<TFuzzTarget>& FuzzTargets()
{
    static const std::vector<TFuzzTarget> targets = {
        { "design", FuzzDesign },
        { "paste", FuzzPaste },
        { "stream", FuzzStream },
        { "profile", FuzzProfile },
        { "bmp", FuzzBmp },
        { "templates", FuzzTemplates },
        { "metafile", FuzzMetafile },
        { "picture", FuzzPicture },
        { "barcode", FuzzBarcode },
        { "labelsize", FuzzLabelSize },
    };
    return targets;
}

const TFuzzTarget* FindFuzzTarget(std::string_view Name)
{
    for (const TFuzzTarget& t : FuzzTargets())
        if (Name == t.Name)
            return &t;
    return nullptr;
}

std::string FuzzScratchFolder() { return SettingsFolder(); }

void FuzzInitialise(int* Argc, char*** Argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Lives as long as the process: libFuzzer never returns from its loop, and Qt's own
    // statics are gone before a static application could be destroyed at exit.
    static QApplication* app = new QApplication(*Argc, *Argv);
    (void)app;
    FuzzSetUp();
}

void FuzzSetUp()
{
    // In memory where there is such a file system: the profile file is written several times
    // per input.
    static QTemporaryDir scratch(
        QDir("/dev/shm").exists() ? "/dev/shm/mqfuzz-XXXXXX" : QDir::tempPath() + "/mqfuzz-XXXXXX");
    if (!scratch.isValid()) {
        std::fprintf(stderr, "no scratch folder\n");
        std::abort();
    }
    SetProgramFolderOverride(QStringToAnsi(scratch.path()));
    InitPlatformFonts();
    InstallWidgetDefaults();
    RegisterObjectKinds();
    Application->SetMessageBoxHandler(
        [](const AnsiString&, const AnsiString&, int) { return IDOK; });
    Application->SetModalHandler([](QDialog&) { return mrCancel; });
    TPopupMenu::SetPopupHandler([](TPopupMenu&, TPoint) { return nullptr; });
}

void RunFuzzEntry(const TFuzzTarget& Target, const uint8_t* Data, size_t Size)
{
    try {
        (void)Target.Entry(Data, Size);
        return;
    } catch (const EFuzzDefect& e) {
        std::fprintf(stderr, "==%s== defect: %s\n", Target.Name, e.what());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "==%s== exception left the reader: %s\n", Target.Name, e.what());
    } catch (...) {
        std::fprintf(stderr, "==%s== unknown exception left the reader\n", Target.Name);
    }
    std::abort();
}
