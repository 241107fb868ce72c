// TGImage: painting, printing, menu, file loading and registration of the picture object.
#include "objects/shapes/Gimage.h"

#include "objects/shapes/Gimageb.h"

#include "platform/ansi.h"
#include "platform/application.h"
#include "platform/canvas.h"
#include "platform/errors.h"
#include "platform/menus.h"
#include "platform/metafile.h"
#include "platform/published.h"
#include "platform/report.h"
#include "surface/Gmqpanel.h"

#include <QDir>
#include <QFileInfo>

#include <exception>

namespace {

// The folder of the last picture loaded by any picture object; the chooser opens there.
AnsiString& LastImageFolder()
{
    // Built on the first call and returned by reference, so LoadImageFromDisk can both read and
    // assign it. While it is still empty, BrowseClipArt falls back to the home folder.
    static AnsiString folder;
    return folder;
}

} // namespace

TGImage::TGImage(TComponent* AOwner)
    : TGGraphicControl(AOwner)
    , FPicture(std::make_unique<TPicture>())
{
    // A change announced by the picture reaches the object through this handler, so code that
    // alters *FPicture directly still updates size, opacity and display.
    FPicture->OnChange = [this] { PictureChanged(); };
    FStretch = true;
    SetBounds(Left(), Top(), 105, 105);
}

// The handler captures this, so it is detached before the members are destroyed and cannot run on
// a half-destroyed object.
TGImage::~TGImage() { FPicture->OnChange = nullptr; }

// Turning AutoSize on turns Stretch off through SetStretch(false), which does not call back, so
// the two setters cannot recurse endlessly. There is no test for an unchanged value: setting the
// same value again still fits the object and reports a change.
void TGImage::SetAutoSize(bool Value)
{
    FAutoSize = Value;
    if (Value)
        SetStretch(false);
    PictureChanged();
    NotifyLabelChanged();
}

void TGImage::SetStretch(bool Value)
{
    FStretch = Value;
    if (Value)
        SetAutoSize(false);
    Invalidate();
}

void TGImage::SetPicture(const TPicture* Value) { FPicture->Assign(Value); }

// Runs from the picture's OnChange, and directly from SetAutoSize and LoadImageFromDisk, because a
// new AutoSize value needs the same fitting as a new picture. A picture with a zero side leaves
// the bounds as they are.
void TGImage::PictureChanged()
{
    const int pw = FPicture->Width(), ph = FPicture->Height();
    if (FAutoSize && pw >= 1 && ph >= 1)
        SetBounds(Left(), Top(), pw, ph);
    // Tested after the resize above, so a bitmap that the object has just been fitted to counts as
    // covering it. A metafile does not count, even at the same size.
    FOpaque = FPicture->HasBitmap() && pw == Width() && ph == Height();
    Invalidate();
}

void TGImage::BuildObjectMenu()
{
    TGGraphicControl::BuildObjectMenu();
    // Cleared so that no entry of an earlier build is left behind until the new ones are assigned
    // below.
    StretchMenuItem = nullptr;
    AutoSizeMenuItem = nullptr;
    ObjectMenu->OnPopup = [this](TComponent* Sender) { MenuPopup(Sender); };
    // A null Handler, as passed for the "-" separators, leaves OnClick unset.
    auto add = [this](const AnsiString& Caption, std::function<void()> Handler) {
        auto* item = new TMenuItem(this);
        item->SetCaption(Caption);
        if (Handler)
            item->OnClick = [Handler](TComponent*) { Handler(); };
        ObjectMenu->Items()->Add(item);
        return item;
    };
    add("-", nullptr);
    add("Load Image From Disk", [this] { LoadImageFromDisk(); });
    add("-", nullptr);
    // The handlers flip the object's own state, not the check mark; MenuPopup sets the marks from
    // that state when the menu opens.
    StretchMenuItem = add("Stretch to Fit", [this] {
        SetStretch(!FStretch);
        Invalidate();
    });
    AutoSizeMenuItem = add("AutoSize", [this] {
        SetAutoSize(!FAutoSize);
        Invalidate();
    });
}

void TGImage::MenuPopup(TComponent* Sender)
{
    TGGraphicControl::MenuPopup(Sender);
    if (StretchMenuItem)
        StretchMenuItem->SetChecked(FStretch);
    if (AutoSizeMenuItem)
        AutoSizeMenuItem->SetChecked(FAutoSize);
}

void TGImage::Paint()
{
    TCanvas& c = *Canvas();
    const int pw = FPicture->Width(), ph = FPicture->Height();
    // At zoom 1 an auto-sized object that was resized returns to its picture's size here. The size
    // comparison keeps SetBounds from being called on every paint.
    if (Zoom == 1.0f && FAutoSize && pw >= 1 && ph >= 1 && (Width() != pw || Height() != ph))
        SetBounds(Left(), Top(), pw, ph);
    if (const TGraphic* g = FPicture->Graphic()) {
        // At any zoom but 1 the box is the target, even without Stretch. At zoom 1 without
        // Stretch, a 300 by 200 picture is drawn 300 by 200 from the top left corner, whatever the
        // box measures.
        const TRect target
            = FStretch || Zoom != 1.0f ? TRect(0, 0, Width(), Height()) : TRect(0, 0, pw, ph);
        c.StretchDraw(target, *g);
    } else {
        // The empty object: a white box with a black border, the canvas's default tools.
        c.Pen()->SetColor(clBlack);
        c.Pen()->SetStyle(psSolid);
        c.Pen()->SetWidth(1);
        c.Pen()->SetMode(pmCopy);
        c.Brush()->SetColor(clWhite);
        c.Brush()->SetStyle(bsSolid);
        c.Rectangle(0, 0, Width(), Height());
    }
    // Called last, so whatever the base class draws lies over the picture.
    TGGraphicControl::Paint();
}

void TGImage::PrintTo(TBaseReport* Report, Double XOrigin, Double YOrigin)
{
    const TGraphic* g = FPicture->Graphic();
    if (!Report || !g || g->Empty())
        return;
    // Pixels become inches before the origin is added: at 96 pixels per inch, a Left of 96 with an
    // XOrigin of 0.5 gives an x1 of 1.5.
    const double ppi = Screen->PixelsPerInch();
    const double x1 = Left() / ppi + XOrigin, y1 = Top() / ppi + YOrigin;
    const double x2 = (Left() + Width()) / ppi + XOrigin, y2 = (Top() + Height()) / ppi + YOrigin;
    // Bitmaps and metafiles need different report calls; a graphic of another kind prints nothing.
    if (const auto* bmp = dynamic_cast<const TBitmap*>(g))
        Report->PrintBitmapRect(x1, y1, x2, y2, *bmp);
    else if (const auto* mf = dynamic_cast<const TMetafile*>(g))
        Report->StretchDraw(Report->CreateRect(x1, y1, x2, y2), mf->Picture());
}

void TGImage::LoadImageFromDisk()
{
    // The chooser works on copies, so the object's flags change only after the file has loaded.
    bool stretch = FStretch, autoSize = FAutoSize;
    AnsiString file;
    // The chooser keeps its own folder: the process's current directory is never changed.
    if (!BrowseClipArt(LastImageFolder(), stretch, autoSize, file) || file.empty())
        return;
    try {
        LoadPictureFile(*FPicture, file);
        // The flags are assigned directly, then PictureChanged runs once more, since a run during
        // the load still saw the old AutoSize.
        FStretch = stretch;
        FAutoSize = autoSize;
        PictureChanged();
        NotifyLabelChanged();
        LastImageFolder() = QStringToAnsi(QFileInfo(AnsiToQString(file)).absolutePath());
    } catch (const std::exception&) {
        // A file that fails to load also costs the object its previous picture, while the flags
        // and the remembered folder keep their values.
        Application->ShowMessageBox(ErrorLoadingImageMessage, "Error", MB_OK | MB_ICONERROR);
        FPicture->SetGraphic(nullptr);
    }
}

// ---- streaming and registration

namespace {

std::vector<uint8_t> PictureData(const TGImage& I) { return WritePictureData(*I.Picture()); }

void SetPictureData(TGImage& I, const std::vector<uint8_t>& Data)
{
    // Reads into the object's existing TPicture, so the change handler set by the constructor
    // stays attached.
    ReadPictureData(*I.Picture(), Data);
}

} // namespace

const TPropertyTable& TGImage::Properties()
{
    using T = TGImage;
    // The defaults false and true match the values a new object starts with; change them together
    // with the constructor and the field initialisers.
    static const TPropertyTable table
        = TPropertyBuilder<T, TControl>(ControlProperties())
              .Boolean("AutoSize", &T::AutoSize, &T::SetAutoSize, false)
              .Binary("Picture", &PictureData, &SetPictureData)
              .Boolean("Stretch", &T::Stretch, &T::SetStretch, true)
              .Table();
    return table;
}

void RegisterImage()
{
    TClassRegistry::Instance().RegisterClass<TGImage>("TGImage", TGImage::Properties());
    TObjectKind kind;
    kind.Create = [](TGMarquetelPanel&, TComponent* Owner) -> TGGraphicControl* {
        auto* image = new TGImage(Owner);
        image->Loaded();
        return image;
    };
    TGMarquetelPanel::RegisterObjectKind(psImage, std::move(kind));
}
