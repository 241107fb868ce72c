// TGLabelShapes: painting, printing, menu and registration of the basic shape object.
#include "objects/shapes/Glshapes.h"

#include "platform/application.h"
#include "platform/canvas.h"
#include "platform/colordialog.h"
#include "platform/menus.h"
#include "platform/published.h"
#include "platform/report.h"
#include "surface/Gmqpanel.h"

#include <algorithm>
#include <string>

namespace {

// Keeps an absurd corner size from a design file inside the int range.
int ClampToInt(Extended V) { return static_cast<int>(std::clamp(V, -1.0e9L, 1.0e9L)); }

} // namespace

TGLabelShapes::TGLabelShapes(TComponent* AOwner)
    : TGGraphicControl(AOwner)
    , FBrush(std::make_unique<TBrush>())
    , FPen(std::make_unique<TPen>())
{
    // Brush() and Pen() hand out the live objects, so callers can change a colour or width without
    // a setter of this class; these callbacks request the repaint in that case.
    FBrush->OnChange = [this] { Invalidate(); };
    FPen->OnChange = [this] { Invalidate(); };
    SetBounds(Left(), Top(), 25, 25);
}

TGLabelShapes::~TGLabelShapes() = default;

void TGLabelShapes::SetTransparent(bool Value)
{
    if (Value == FTransparent)
        return;
    FTransparent = Value;
    // The flag and the brush style are set as a pair; Paint and PrintTo read the style, not the
    // flag. A repeated value has returned above and leaves the style as it stands.
    FBrush->SetStyle(Value ? bsClear : bsSolid);
    Invalidate();
    NotifyLabelChanged();
}

void TGLabelShapes::SetBrush(const TBrush* Value)
{
    // Null is ignored. Otherwise the attributes go into the object's own brush, so pointers
    // obtained from Brush() stay valid.
    if (Value)
        FBrush->Assign(*Value);
}

void TGLabelShapes::SetPen(const TPen* Value)
{
    if (Value)
        FPen->Assign(*Value);
}

void TGLabelShapes::SetRoundPerc(int Value)
{
    if (Value == FRoundPerc)
        return;
    FRoundPerc = Value;
    Invalidate();
    NotifyLabelChanged();
}

void TGLabelShapes::SetShape(TShapeType Value)
{
    if (Value == FShape)
        return;
    FShape = Value;
    Invalidate();
    NotifyLabelChanged();
}

void TGLabelShapes::Loaded()
{
    // Before the base, which rebuilds a menu already built.
    FRoundedAtLoad = FShape == stRoundRect || FShape == stRoundSquare;
    TGGraphicControl::Loaded();
}

void TGLabelShapes::BuildObjectMenu()
{
    TGGraphicControl::BuildObjectMenu();
    // This also runs when a built menu is rebuilt, so entries cached from the previous menu are
    // dropped before new ones are stored.
    TransparentItem = nullptr;
    ThicknessItems.fill(nullptr);
    ObjectMenu->OnPopup = [this](TComponent* Sender) { MenuPopup(Sender); };
    AddMenuItem("-", nullptr);
    AddMenuItem("Background Color", [this] { BackgroundColorClick(); });
    AddMenuItem("Line Color", [this] { LineColorClick(); });
    AddLineThicknessMenu(*FPen, ThicknessItems);
    AddMenuItem("-", nullptr);
    TransparentItem = AddMenuItem("Transparent", [this] { SetTransparent(!FTransparent); });
    if (FRoundedAtLoad) {
        AddMenuItem("-", nullptr);
        TMenuItem* rounding = AddMenuItem("Degree of Rounding", nullptr);
        // Seven entries, 20 % to 80 %. perc is captured by value because the handler runs long
        // after the loop has ended.
        for (int perc = 20; perc <= 80; perc += 10) {
            TMenuItem* item = AddMenuItem(
                std::to_string(perc) + " %",
                [this, perc] {
                    SetRoundPerc(perc);
                    NotifyLabelChanged();
                },
                rounding);
            item->Tag = perc;
        }
    }
}

// Ticks are brought up to date when the menu opens, since pen and transparency can also change
// through the setters while the menu exists.
void TGLabelShapes::MenuPopup(TComponent*)
{
    if (TransparentItem)
        TransparentItem->SetChecked(FTransparent);
    TickLineThickness(*FPen, ThicknessItems);
}

void TGLabelShapes::BackgroundColorClick()
{
    TColor c = FBrush->Color();
    if (!ExecuteColorDialog(c))
        return;
    FBrush->SetColor(c);
    NotifyLabelChanged();
    // A clear brush would hide the chosen colour, so the object becomes opaque. If it was opaque
    // already this call returns early, which is why notification and repaint are also requested
    // here.
    SetTransparent(false);
    Invalidate();
}

void TGLabelShapes::LineColorClick()
{
    TColor c = FPen->Color();
    if (!ExecuteColorDialog(c))
        return;
    FPen->SetColor(c);
    NotifyLabelChanged();
    Invalidate();
}

int TGLabelShapes::ScreenPenWidth() const
{
    const int width = FPen->Width();
    int pw = width;
    if (Zoom != 1.0f) {
        // A thin pen must not vanish when zoomed out: width 1 at zoom 0.25 rounds to 0 and is
        // raised to 1 below, while a width of 0 stays 0.
        pw = ClampToInt(Round(static_cast<Extended>(width) * Zoom));
        if (pw <= 0 && width > 0)
            pw = 1;
    }
    // A pen from a damaged file far wider than the box covers it all the same; capped, the
    // figure stays near the box instead of a region of millions of rows.
    return std::min(pw, 2 * std::max(Width(), Height()) + 2);
}

int TGLabelShapes::CornerSize(int W, int H) const
{
    // The percentage is formed first: 0.01L lies just below 0.01, so 20 % of 100 is 19.
    const Extended perc = FRoundPerc * 0.01L;
    // The fraction is cut, not rounded: 30 % of a 25 x 10 box is 7.5 and gives 7.
    return ClampToInt(Trunc(perc * std::max(W, H)));
}

void TGLabelShapes::Paint()
{
    TCanvas& c = *Canvas();
    const int w = Width(), h = Height();
    const int pw = ScreenPenWidth();
    c.Pen()->SetColor(FPen->Color());
    c.Pen()->SetWidth(pw);
    c.Pen()->SetMode(FPen->Mode());
    // The pen style reaches paper only.
    c.Pen()->SetStyle(psSolid);
    c.Brush()->SetColor(FBrush->Color());
    c.Brush()->SetStyle(FBrush->Style());
    const int a = pw / 2;
    // The box shrinks by pw - 1 and shifts by half the pen, so an outline centred on the edge
    // stays inside the object: width 25 with a 3-pixel pen runs from 1 to 24, with a 1-pixel pen
    // from 0 to 25.
    const TRect r(a, a, w - pw + 1 + a, h - pw + 1 + a);
    switch (FShape) {
    case stRoundRect:
    case stRoundSquare: {
        const int corner = CornerSize(w, h);
        c.RoundRect(r.Left, r.Top, r.Right, r.Bottom, corner, corner);
        break;
    }
    case stEllipse:
    case stCircle:
        c.Ellipse(r);
        break;
    default:
        c.Rectangle(r);
        break;
    }
    TGGraphicControl::Paint();
    BoundsChanged();
}

void TGLabelShapes::PrintTo(TBaseReport* Report, Double XOrigin, Double YOrigin)
{
    if (!Report)
        return;
    const Extended p = Screen->PixelsPerInch();
    // Pixels become hundredths of an inch, cut to a whole number: 3 pixels at 96 per inch are
    // 3.125 and give 3. p is Extended, so the division keeps its fraction.
    const int t = ClampToInt(Trunc(FPen->Width() / p * 100));
    Report->SetPen(FPen->Color(), FPen->Style(), -t, FPen->Mode());
    Report->SetBrush(FBrush->Color(), FBrush->Style(), static_cast<const TBitmap*>(nullptr));
    const Extended x = XOrigin, y = YOrigin;
    // Page position in inches: the origin plus the object's pixels divided by the screen density,
    // so Left 48 at 96 per inch adds half an inch.
    const Extended x1 = x + Left() / p, y1 = y + Top() / p;
    const Extended x2 = x + (Left() + Width()) / p, y2 = y + (Top() + Height()) / p;
    switch (FShape) {
    case stRoundRect:
    case stRoundSquare: {
        // The longer side counts, as in CornerSize, but in inches and without cutting to whole
        // pixels.
        const Extended corner = FRoundPerc * 0.01L * (Height() < Width() ? x2 - x1 : y2 - y1);
        Report->RoundRect(
            double(x1), double(y1), double(x2), double(y2), double(corner), double(corner));
        break;
    }
    case stEllipse:
    case stCircle:
        Report->Ellipse(double(x1), double(y1), double(x2), double(y2));
        break;
    default:
        Report->Rectangle(double(x1), double(y1), double(x2), double(y2));
        break;
    }
}

const TPropertyTable& TGLabelShapes::Properties()
{
    using T = TGLabelShapes;
    // Built on the first call and shared afterwards. The shape names stand in the order of
    // TShapeType's values 0 to 5, and the defaults 25 and stRectangle equal the member
    // initialisers; change them together.
    static const TPropertyTable table
        = TPropertyBuilder<T, TControl>(ControlProperties())
              .Boolean("Transparent", &T::Transparent, &T::SetTransparent)
              .Nested(
                  "Brush", [](T& s) { return s.Brush(); }, BrushProperties())
              .Nested(
                  "Pen", [](T& s) { return s.Pen(); }, PenProperties())
              .Integer("RoundPerc", &T::RoundPerc, &T::SetRoundPerc, 25)
              .Enum("Shape",
                  { "stRectangle", "stSquare", "stRoundRect", "stRoundSquare", "stEllipse",
                      "stCircle" },
                  &T::Shape, &T::SetShape, stRectangle)
              .Table();
    return table;
}

void RegisterLabelShapes()
{
    TClassRegistry::Instance().RegisterClass<TGLabelShapes>(
        "TGLabelShapes", TGLabelShapes::Properties());
    // One factory serves the three tools; Shape is captured by value because the stored function
    // outlives this call.
    auto kindOf = [](TShapeType Shape) {
        TObjectKind kind;
        kind.Create = [Shape](TGMarquetelPanel&, TComponent* Owner) -> TGGraphicControl* {
            auto* shape = new TGLabelShapes(Owner);
            // Before Loaded, so a rounded rectangle gets its rounding entries.
            shape->SetShape(Shape);
            shape->Loaded();
            return shape;
        };
        return kind;
    };
    TGMarquetelPanel::RegisterObjectKind(psRectangle, kindOf(stRectangle));
    TGMarquetelPanel::RegisterObjectKind(psEllipse, kindOf(stEllipse));
    TGMarquetelPanel::RegisterObjectKind(psRoundRectangle, kindOf(stRoundRect));
}
