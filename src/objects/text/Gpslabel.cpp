// TGSymbolLabel: the symbol sizing rule, its menu, the selector and registration.
#include "objects/text/Gpslabel.h"

#include "objects/text/Ggetsym.h"

#include "platform/canvas.h"
#include "platform/graphics.h"
#include "platform/menus.h"
#include "surface/Gmqpanel.h"

#include <algorithm>

// Holds a symbol whose box is worked out from the glyph, not chosen by the user. BoundsChanged
// measures the caption in the zoomed font and corrects the box, while FitBaseSize does the same
// sum without zoom; both leave sizes alone during loading or without a panel. ChooseSymbol
// replaces font and character, then calls BoundsChanged to refit.
TGSymbolLabel::TGSymbolLabel(TComponent* AOwner)
    : TGBaseLabel(AOwner)
{
    Font()->SetName("WingDings");
    Font()->SetSize(24);
    SetCaption("[");
}

TGSymbolLabel::~TGSymbolLabel() = default;

void TGSymbolLabel::BuildObjectMenu()
{
    TGBaseLabel::BuildObjectMenu();
    TMenuItem* items = ObjectMenu->Items();
    // Goes from the last entry to the first, so a deletion does not shift the entries still to be
    // visited.
    for (int i = items->Count() - 1; i >= 0; --i) {
        const TMenuItem* item = items->Items(i);
        const AnsiString& caption = item->Caption();
        if (item->Tag == 1000 || caption == "Font" || caption == "Alignment" || caption == "Angle")
            items->Delete(i);
    }
    // Their submenu went with "Alignment".
    AlignLeftItem = nullptr;
    AlignCenterItem = nullptr;
    AlignRightItem = nullptr;
    AddMenuItem("-", nullptr);
    AddMenuItem("Symbol Selector", [this] { ChooseSymbol(); });
}

void TGSymbolLabel::BoundsChanged()
{
    TGBaseLabel::BoundsChanged();
    if (Loading() || Reading() || !Panel() || LayingOut())
        return;
    TCanvas& c = *Canvas();
    SetCanvasFont(c);
    // At least 1 x 1, as the base keeps every box: a symbol without width (an empty caption, a
    // blank glyph) would otherwise be resized by the base and this in turn without end.
    const int w = std::max(1, static_cast<int>(Trunc(c.TextWidth(Caption()) * 1.1L)));
    // The result is cut to whole pixels: a height of 35 gives 38.5 and becomes 38.
    const int h = std::max(1, static_cast<int>(Trunc(c.TextHeight(Caption()) * 1.1L)));
    // Setting a side can lead back into this method; the comparison ends that once the box has the
    // right size.
    if (w != Width())
        SetWidth(w);
    if (h != Height())
        SetHeight(h);
    RequestHandleRefit();
}

void TGSymbolLabel::ApplyFont(const TFont*) { }

void TGSymbolLabel::FitBaseSize(int& Width, int& Height)
{
    if (Loading() || Reading() || !Panel())
        return;
    TCanvas& c = *Canvas();
    // The plain font is set here, not through SetCanvasFont, which would scale it by the zoom.
    c.SetFont(Font());
    // As the label's bounds are kept, never below one pixel.
    Width = std::max(static_cast<int>(Trunc(c.TextWidth(Caption()) * 1.1L)), 1);
    Height = std::max(static_cast<int>(Trunc(c.TextHeight(Caption()) * 1.1L)), 1);
    TGBaseLabel::FitBaseSize(Width, Height);
}

void TGSymbolLabel::ChooseSymbol()
{
    TFont font;
    font.Assign(*Font());
    // -1 means no current symbol. The cast keeps codes above 127 positive where char is signed:
    // 0xFC counts as 252, not -4.
    int index = Caption().empty() ? -1 : static_cast<unsigned char>(Caption()[0]) - SymbolFirstCode;
    if (!ChooseSymbolChar(font, index))
        return;
    Font()->Assign(font);
    SetCaption(AnsiString(1, static_cast<char>(index + SymbolFirstCode)));
    // Called directly, so the box is refitted even if neither setter caused a change of bounds.
    BoundsChanged();
    Invalidate();
}

const TPropertyTable& TGSymbolLabel::Properties()
{
    static const TPropertyTable table
        = TPropertyBuilder<TGSymbolLabel, TGBaseLabel>(TGBaseLabel::Properties()).Table();
    return table;
}

void RegisterSymbolLabel()
{
    TClassRegistry::Instance().RegisterClass<TGSymbolLabel>(
        "TGSymbolLabel", TGSymbolLabel::Properties());
    TObjectKind kind;
    // The panel's font is not taken over as for the other labels: in a text font the default
    // caption would show as a plain bracket.
    kind.Create = [](TGMarquetelPanel&, TComponent* Owner) -> TGGraphicControl* {
        auto* label = new TGSymbolLabel(Owner);
        label->Loaded();
        return label;
    };
    kind.AfterPlaced = [](TGGraphicControl* Object) {
        if (auto* label = dynamic_cast<TGSymbolLabel*>(Object))
            label->ChooseSymbol();
    };
    TGMarquetelPanel::RegisterObjectKind(psSymbolLabel, std::move(kind));
}
