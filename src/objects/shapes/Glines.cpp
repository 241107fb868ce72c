// TGLineShape: painting, printing, menu and registration of the line object.
#include "objects/shapes/Glines.h"

#include "platform/application.h"
#include "platform/canvas.h"
#include "platform/colordialog.h"
#include "platform/menus.h"
#include "platform/published.h"
#include "platform/report.h"
#include "surface/Gbasepnl.h"
#include "surface/Gmqpanel.h"

#include <algorithm>
#include <string>

TGLineShape::TGLineShape(TComponent* AOwner)
    : TGGraphicControl(AOwner)
    , FPen(std::make_unique<TPen>())
{
    // A pen change only asks for a repaint. It does not report a change of the design, so code
    // that edits the pen for the user must call NotifyLabelChanged itself, as ColorClick does.
    FPen->OnChange = [this] { Invalidate(); };
    SetBounds(Left(), Top(), 10, 10);
}

TGLineShape::~TGLineShape() = default;

void TGLineShape::SetLineStyle(TLineStyle Value)
{
    // Setting the present style again neither repaints nor notifies.
    if (Value == FLineStyle)
        return;
    FLineStyle = Value;
    Invalidate();
    NotifyLabelChanged();
}

void TGLineShape::SetPen(const TPen* Value)
{
    // The values are copied into the existing pen, which keeps its OnChange handler and leaves
    // pointers obtained from Pen() valid. A null Value is ignored.
    if (Value)
        FPen->Assign(*Value);
}

void TGLineShape::BuildObjectMenu()
{
    TGGraphicControl::BuildObjectMenu();
    // Emptied first; AddLineThicknessMenu below receives the array to fill, and MenuPopup later
    // passes it on to set the ticks.
    ThicknessItems.fill(nullptr);
    ObjectMenu->OnPopup = [this](TComponent* Sender) { MenuPopup(Sender); };
    AddMenuItem("-", nullptr);
    // Has no handler of its own; it is the parent under which styleItem places the four styles.
    TMenuItem* style = AddMenuItem("Style", nullptr);
    // Each notifies first, so picking the style already set still counts as a change.
    auto styleItem = [this, style](const char* Caption, TLineStyle Value) {
        return AddMenuItem(
            Caption,
            [this, Value] {
                NotifyLabelChanged();
                SetLineStyle(Value);
            },
            style);
    };
    HorizontalItem = styleItem("Horizontal", stHorizontal);
    VerticalItem = styleItem("Vertical", stVertical);
    SlopingUpItem = styleItem("Angled Sloping Up", stAngleSlopingUp);
    SlopingDownItem = styleItem("Angled Sloping Down", stAngleSlopingDown);
    AddMenuItem("Color", [this] { ColorClick(); });
    AddLineThicknessMenu(*FPen, ThicknessItems);
    AddMenuItem("-", nullptr);
    AddMenuItem("Streth To Edges", [this] { StretchToEdges(); });
}

// Sets the ticks afresh from the pen and FLineStyle each time, so changes made outside the menu
// show as well. At most one style is ticked, as each is compared with the same value.
void TGLineShape::MenuPopup(TComponent*)
{
    TickLineThickness(*FPen, ThicknessItems);
    if (HorizontalItem)
        HorizontalItem->SetChecked(FLineStyle == stHorizontal);
    if (VerticalItem)
        VerticalItem->SetChecked(FLineStyle == stVertical);
    if (SlopingUpItem)
        SlopingUpItem->SetChecked(FLineStyle == stAngleSlopingUp);
    if (SlopingDownItem)
        SlopingDownItem->SetChecked(FLineStyle == stAngleSlopingDown);
}

void TGLineShape::ColorClick()
{
    // The dialog edits a copy, so cancelling it leaves the pen untouched and reports nothing.
    TColor c = FPen->Color();
    if (!ExecuteColorDialog(c))
        return;
    NotifyLabelChanged();
    FPen->SetColor(c);
    Invalidate();
}

void TGLineShape::StretchToEdges()
{
    // Without a panel there is no width or height to span, and the line stays as it is.
    TGBasePanel* panel = Panel();
    if (!panel)
        return;
    // Only the dimension along the line changes: a horizontal line keeps its top and height, a
    // vertical one its left and width.
    if (FLineStyle == stHorizontal) {
        SetLeft(0);
        SetWidth(panel->Width());
    } else if (FLineStyle == stVertical) {
        SetTop(0);
        SetHeight(panel->Height());
    }
    Invalidate();
}

void TGLineShape::Paint()
{
    TCanvas& c = *Canvas();
    const int w = Width(), h = Height();
    c.SetPen(FPen.get());
    // Outside zoom 1 the width is scaled: 3 pixels at zoom 2 become 6. The clamp runs on 64-bit
    // values before the cast, so a negative result becomes 0 and a huge one still fits an int.
    int pw = FPen->Width();
    // A zoomed width of 0 stays 0: the thinnest line.
    if (Zoom != 1.0f)
        pw = static_cast<int>(
            std::clamp<int64_t>(Round(static_cast<Extended>(FPen->Width()) * Zoom), 0, 1 << 30));
    c.Pen()->SetWidth(pw);
    // The stroke is centred on its path, so the path is moved inwards by half the width to keep
    // the stroke's near side within the box.
    const int a = pw / 2;
    c.MoveTo(a, a);
    switch (FLineStyle) {
    case stVertical:
        // With h at 100 and pw at 6, a is 3 and the line runs from y 3 to y 98. With pw at 1, a is
        // 0 and it runs from 0 to h. The horizontal case does the same with w.
        c.LineTo(a, h + a - pw + 1);
        break;
    case stAngleSlopingUp:
        // Diagonals run from corner to corner without the inset, so this replaces the starting
        // point set above.
        c.MoveTo(w, 0);
        c.LineTo(0, h);
        break;
    case stAngleSlopingDown:
        c.MoveTo(0, 0);
        c.LineTo(w, h);
        break;
    default:
        c.LineTo(w + a - pw + 1, a);
        break;
    }
    BoundsChanged();
    TGGraphicControl::Paint();
}

void TGLineShape::PrintTo(TBaseReport* Report, Double XOrigin, Double YOrigin)
{
    if (!Report)
        return;
    // Held as Extended so that the divisions below keep their fractions of an inch.
    const Extended p = Screen->PixelsPerInch();
    const int b = FPen->Width() / 2;
    // The width is passed negated, so 5 goes out as -5; that is how the report is asked for
    // hundredths of an inch instead of pixels.
    Report->SetPen(FPen->Color(), FPen->Style(), -FPen->Width(), pmCopy);
    const Extended x = XOrigin, y = YOrigin;
    const Extended x1 = x + Left() / p, x2 = x + (Left() + Width()) / p;
    // Both heights are shifted down by half the pen width. At 96 pixels per inch, with Top 96,
    // Height 192, pen width 4 and YOrigin 0, yt is 98/96 and yb is 290/96 inches.
    const Extended yt = y + (Top() + b) / p, yb = y + (Top() + Height() + b) / p;
    switch (FLineStyle) {
    case stVertical:
        Report->MoveTo(double(x1), double(yt));
        Report->LineTo(double(x1), double(yb));
        break;
    case stAngleSlopingUp:
        // Drawn from bottom left to top right, the reverse of Paint's direction but the same
        // diagonal.
        Report->MoveTo(double(x1), double(yb));
        Report->LineTo(double(x2), double(yt));
        break;
    case stAngleSlopingDown:
        Report->MoveTo(double(x1), double(yt));
        Report->LineTo(double(x2), double(yb));
        break;
    default:
        Report->MoveTo(double(x1), double(yt));
        Report->LineTo(double(x2), double(yt));
        break;
    }
}

const TPropertyTable& TGLineShape::Properties()
{
    using T = TGLineShape;
    // The style names stand in the order of the TLineStyle values 0 to 3, so a new style must be
    // added at the same position in both. "Pen" hands out the object's own pen, so nested values
    // are set on it directly.
    static const TPropertyTable table
        = TPropertyBuilder<T, TControl>(ControlProperties())
              .Enum("LineStyle",
                  { "stHorizontal", "stVertical", "stAngleSlopingUp", "stAngleSlopingDown" },
                  &T::LineStyle, &T::SetLineStyle, stHorizontal)
              .Nested(
                  "Pen", [](T& s) { return s.Pen(); }, PenProperties())
              .Table();
    return table;
}

void RegisterLineShape()
{
    TClassRegistry::Instance().RegisterClass<TGLineShape>("TGLineShape", TGLineShape::Properties());
    TObjectKind kind;
    // Only lines made by the tool start vertical. The class itself starts with stHorizontal, which
    // is also the default given in the property table.
    kind.Create = [](TGMarquetelPanel&, TComponent* Owner) -> TGGraphicControl* {
        auto* line = new TGLineShape(Owner);
        // A new line is vertical until the user picks another style.
        line->SetLineStyle(stVertical);
        line->Loaded();
        return line;
    };
    TGMarquetelPanel::RegisterObjectKind(psLine, std::move(kind));
}
