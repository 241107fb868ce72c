// TGMultiLineBaseLabel: wrapping, line layout, painting, printing and the font and alignment menu.
#include "objects/text/Gpmbasel.h"

#include "platform/application.h"
#include "platform/canvas.h"
#include "platform/colors.h"
#include "platform/fontdialog.h"
#include "platform/graphics.h"
#include "platform/menus.h"
#include "platform/published.h"
#include "platform/report.h"

#include <algorithm>

namespace {

// Keeps the lines as entered and, while word wrap is on, a second list of display lines that
// Rewrap builds from them. Painting, printing and FitBoxToLines read whichever list DisplayLines
// picks, so the page breaks its lines where the screen does. The second list does not follow by
// itself: a change of lines, font or width has to be followed by Rewrap. Widths come from the
// control's canvas, so its font is set before anything is measured.
bool IsBlank(char C) { return C == ' '; }

// Where the line starting at From ends within Width; From < Text.size().
size_t LineEnd(const AnsiString& Text, size_t From, int Width,
    const std::function<int(const AnsiString&)>& Measure)
{
    for (size_t k = From; k < Text.size(); ++k) {
        // Blanks hang past the edge: only a visible character can overflow.
        if (IsBlank(Text[k]) || Measure(Text.substr(From, k + 1 - From)) <= Width)
            continue;
        // Steps back to the start of the word that overflows. With one unit per character, width 5
        // and "ab cde" from 0, the "e" at index 5 overflows, word falls to 3 and the line is "ab
        // ".
        size_t word = k;
        while (word > From && !IsBlank(Text[word - 1]))
            --word;
        if (word > From)
            return word;
        // A word wider than the line: as many characters as fit, at least one.
        return std::max(k, From + 1);
    }
    return Text.size();
}

} // namespace

std::vector<AnsiString> WrapLines(const std::vector<AnsiString>& Lines, int Width,
    const std::function<int(const AnsiString&)>& Measure)
{
    std::vector<AnsiString> out;
    for (const AnsiString& line : Lines) {
        // The loop below adds nothing for an empty line, so without this branch the line would
        // vanish.
        if (line.empty()) {
            out.emplace_back();
            continue;
        }
        // LineEnd returns a position past from in each of its branches, so the loop ends even at a
        // zero or negative width.
        for (size_t from = 0; from < line.size();) {
            const size_t end = LineEnd(line, from, Width, Measure);
            out.push_back(line.substr(from, end - from));
            from = end;
        }
    }
    return out;
}

int MemoMargin(const TCanvas& Canvas)
{
    // A narrow margin from the font: half its average character width (over the 52 letters,
    // rounded), as an edit control sets it for a TrueType font.
    const int letters = Canvas.TextWidth("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    // letters / 26 is twice the average width, so adding 1 before halving rounds it. A total of
    // 338 gives 13, then 14 / 2 = 7, and the margin is 3.
    const int average = (letters / 26 + 1) / 2;
    return average / 2;
}

int MemoWrapWidth(const TCanvas& Canvas, int Width)
{
    // A width of 190 with a margin of 3 leaves 190 - 4 - 6 = 180. A very narrow box gives a
    // negative result, which WrapLines copes with by taking at least one character a line.
    return Width - 2 * MemoBorder - 2 * MemoMargin(Canvas);
}

TGMultiLineBaseLabel::TGMultiLineBaseLabel(TComponent* AOwner)
    : TGGraphicControl(AOwner)
{
    Font()->SetName("Arial");
    Font()->SetSize(10);
    Font()->SetColor(clWindowText);
    // The label owns its font (these are the font defaults, so no change switched it off): a
    // design prints in the font it was made with, whatever panel reads it back.
    SetParentFont(false);
    SetBounds(Left(), Top(), 190, 33);
}

TGMultiLineBaseLabel::~TGMultiLineBaseLabel() = default;

void TGMultiLineBaseLabel::SetItems(const std::vector<AnsiString>& Value)
{
    // WrappedLines still holds the earlier wrap after this; a caller that changes the lines while
    // wrapping is on follows with Rewrap.
    FItems = Value;
    Invalidate();
}

void TGMultiLineBaseLabel::SetAlignment(TAlignment Value)
{
    if (Value == FAlignment)
        return;
    FAlignment = Value;
    Invalidate();
}

void TGMultiLineBaseLabel::SetWordWrap(bool Value)
{
    if (Value == FWordWrap)
        return;
    FWordWrap = Value;
    // Switching off needs no rebuild, because DisplayLines then goes back to FItems.
    if (FWordWrap)
        Rewrap();
    Invalidate();
    NotifyLabelChanged();
}

void TGMultiLineBaseLabel::BuildObjectMenu()
{
    TGGraphicControl::BuildObjectMenu();
    // The ticks are set when the menu opens, so an alignment set from code or read from a file
    // shows correctly too.
    ObjectMenu->OnPopup = [this](TComponent* Sender) { MenuPopup(Sender); };
    AddMenuItem("-", nullptr);
    AddMenuItem("Font", [this] { ChooseFont(); });
    TMenuItem* alignment = AddMenuItem("Alignment", nullptr);
    // Makes one click handler per alignment. A is captured by value, because the handler runs long
    // after this method has returned. The handler sends the notification itself, as SetAlignment
    // only stores the value and invalidates.
    auto align = [this](TAlignment A) {
        return [this, A] {
            SetAlignment(A);
            NotifyLabelChanged();
        };
    };
    AlignLeftItem = AddMenuItem("Left", align(taLeftJustify), alignment);
    AlignCenterItem = AddMenuItem("Center", align(taCenter), alignment);
    AlignRightItem = AddMenuItem("Right", align(taRightJustify), alignment);
}

void TGMultiLineBaseLabel::MenuPopup(TComponent*)
{
    if (AlignLeftItem)
        AlignLeftItem->SetChecked(FAlignment == taLeftJustify);
    if (AlignCenterItem)
        AlignCenterItem->SetChecked(FAlignment == taCenter);
    if (AlignRightItem)
        AlignRightItem->SetChecked(FAlignment == taRightJustify);
}

void TGMultiLineBaseLabel::ChooseFont()
{
    // The dialog works on a copy, so cancelling keeps the label's font.
    TFont chosen;
    chosen.Assign(*Font());
    if (ExecuteFontDialog(chosen))
        Font()->Assign(chosen);
    if (FWordWrap)
        Rewrap();
    Invalidate();
}

void TGMultiLineBaseLabel::ApplyFont(const TFont* AFont)
{
    // Without a font the label keeps its own, but is still wrapped and repainted.
    if (AFont)
        Font()->Assign(*AFont);
    // Line breaks depend on character widths, so a new font needs a new wrap.
    if (FWordWrap)
        Rewrap();
    Invalidate();
}

void TGMultiLineBaseLabel::SetCanvasFont(TCanvas& ACanvas) const
{
    ACanvas.SetFont(Font());
    // The scaled size is cut, not rounded: size 10 at zoom 0.75 gives 7.5 and becomes 7.
    if (Zoom != 1.0f)
        ACanvas.Font()->SetSize(
            static_cast<int>(Trunc(static_cast<Extended>(Font()->Size()) * Zoom)));
}

int TGMultiLineBaseLabel::LineHeight()
{
    TCanvas& c = *Canvas();
    SetCanvasFont(c);
    return c.TextHeight("XXX");
}

int TGMultiLineBaseLabel::LineStart(TAlignment Alignment, int BoxWidth, int LineWidth)
{
    // A 60 pixel line in a 190 pixel box starts at 190 - 61 = 129 when right-aligned and at 95 -
    // 30 + 1 = 66 when centred. A line wider than the box can get a negative start, so its
    // beginning is cut off.
    if (Alignment == taRightJustify)
        return BoxWidth - (LineWidth + 1);
    if (Alignment == taCenter)
        return BoxWidth / 2 - LineWidth / 2 + 1;
    return 0;
}

const std::vector<AnsiString>& TGMultiLineBaseLabel::DisplayLines() const
{
    return FWordWrap ? WrappedLines : FItems;
}

void TGMultiLineBaseLabel::Rewrap()
{
    if (!FWordWrap)
        return;
    TCanvas& c = *Canvas();
    SetCanvasFont(c);
    WrappedLines = WrapLines(
        FItems, MemoWrapWidth(c, Width()), [&c](const AnsiString& S) { return c.TextWidth(S); });
    Invalidate();
}

void TGMultiLineBaseLabel::WindowPosChanged()
{
    if (FWordWrap)
        Rewrap();
    TGGraphicControl::WindowPosChanged();
}

void TGMultiLineBaseLabel::FitBoxToLines()
{
    TCanvas& c = *Canvas();
    SetCanvasFont(c);
    int w = Width();
    // The wrap decides how many lines there are, so it comes before the height: three lines of 16
    // pixels ask for 48.
    if (FWordWrap)
        Rewrap();
    SetCanvasFont(c);
    const std::vector<AnsiString>& lines = DisplayLines();
    const int h = c.TextHeight("XXX") * static_cast<int>(lines.size());
    for (const AnsiString& line : lines)
        w = std::max(w, c.TextWidth(line));
    // While wrapping is on, lines refers to WrappedLines itself, and this resize can rebuild that
    // list through WindowPosChanged. The reference must not be used after this call.
    SetBounds(Left(), Top(), w, h);
    Invalidate();
}

void TGMultiLineBaseLabel::Paint()
{
    // A copy, because the placeholder is added to it and must not get into the stored lines.
    std::vector<AnsiString> lines = DisplayLines();
    TCanvas& c = *Canvas();
    SetCanvasFont(c);
    c.Brush()->SetStyle(bsClear);
    // Placeholders show on screen where nothing would be seen.
    if (lines.empty())
        lines.emplace_back("<blank>");
    else if (lines.size() == 1 && TrimSpaces(lines[0]).empty())
        lines.emplace_back("<blank>");
    const int h = c.TextHeight("XXX");
    const int W = Width();
    for (size_t i = 0; i < lines.size(); ++i) {
        const int top = static_cast<int>(i) * h;
        // Only lines that start below the box are left out. In a box 33 high with 16 pixel lines,
        // the third starts at 32 and is still drawn.
        if (top >= Height())
            break;
        const int x = LineStart(FAlignment, W, c.TextWidth(lines[i]));
        c.TextRect(TRect(0, top, W, top + h), x, top, lines[i]);
    }
    TGGraphicControl::Paint();
}

void TGMultiLineBaseLabel::PrintTo(TBaseReport* Report, Double XOrigin, Double YOrigin)
{
    if (!Report)
        return;
    // No placeholder is added here, so "<blank>" never reaches the page.
    const std::vector<AnsiString> lines = DisplayLines();
    const Extended p = Screen->PixelsPerInch();
    const Extended x = XOrigin, y = YOrigin;
    const int dx = Report->XDPI(), dy = Report->YDPI();
    // One screen pixel in printer pixels, cut to a whole number: 600 / 96 = 6.25 gives 6.
    const int s = static_cast<int>(Trunc(static_cast<Extended>(dx) / p));

    Report->LineHeightMethod = lhmFont;
    Report->SetFont(Font()->Name(), Font()->Size());
    Report->SetBold(Font()->Style().Contains(fsBold));
    Report->SetFontColor(Font()->Color());
    Report->SetItalic(Font()->Style().Contains(fsItalic));
    // What is designed is what prints: underline and strike-out reach the page too.
    Report->SetUnderline(Font()->Style().Contains(fsUnderline));
    Report->SetStrikeOut(Font()->Style().Contains(fsStrikeOut));
    Report->SetFontRotation(0);
    // Has to follow the font settings, since lhmFont takes the line height from the font.
    Report->UpdateLineHeight();
    const int h = static_cast<int>(Round(static_cast<Extended>(Report->LineHeight()) * dy));
    Report->SetBrush(clWhite, bsClear, static_cast<const TBitmap*>(nullptr));

    // Pixel positions are divided by the screen resolution to get inches and added to the origin:
    // a label at 96 on a 96 dpi screen with an origin of 0.5 starts at 1.5 inches.
    const TRect box = Report->CreateRect(static_cast<double>(x + Left() / p),
        static_cast<double>(y + Top() / p), static_cast<double>(x + (Left() + Width()) / p),
        static_cast<double>(y + (Top() + Height()) / p));
    const Extended y0 = Report->TopWaste();
    int top = box.Top;
    for (const AnsiString& line : lines) {
        TRect r(box.Left, top, box.Right, top + h);
        // A line that starts at or below the bottom ends the printing; one that merely crosses it
        // is clipped there.
        if (r.Top >= box.Bottom)
            break;
        if (r.Bottom > box.Bottom)
            r.Bottom = box.Bottom;
        const int w = static_cast<int>(Round(static_cast<Extended>(Report->TextWidth(line)) * dx));
        // The offsets of LineStart in printer pixels, with s in place of its single pixel. For a
        // box 1200 wide, a line of 400 and s = 6, right alignment gives 794 and centring 406.
        int o = 0;
        if (FAlignment == taRightJustify)
            o = (r.Right - r.Left) - (w + s);
        else if (FAlignment == taCenter)
            o = (r.Right - r.Left) / 2 - w / 2 + s;
        Report->TextRect(r, static_cast<double>(x + Left() / p + static_cast<Extended>(o) / dx),
            static_cast<double>(y0 + static_cast<Extended>(r.Top) / dy), line);
        top = r.Top + h;
    }
}

const TPropertyTable& TGMultiLineBaseLabel::Properties()
{
    // WordWrap comes last, so when a design is read in this order, SetWordWrap wraps with the
    // lines and the font already in place.
    static const TPropertyTable table
        = TPropertyBuilder<TGMultiLineBaseLabel, TControl>(ControlProperties())
              .StringList("Items", &TGMultiLineBaseLabel::Items, &TGMultiLineBaseLabel::SetItems)
              .Boolean(
                  "AutoSize", &TGMultiLineBaseLabel::AutoSize, &TGMultiLineBaseLabel::SetAutoSize)
              .Enum("Alignment", { "taLeftJustify", "taRightJustify", "taCenter" },
                  &TGMultiLineBaseLabel::Alignment, &TGMultiLineBaseLabel::SetAlignment,
                  taLeftJustify)
              .Nested(
                  "Font", [](TGMultiLineBaseLabel& l) { return l.Font(); }, FontProperties())
              .Stored([](const TGMultiLineBaseLabel& l) { return !l.ParentFont(); })
              .Boolean("WordWrap", &TGMultiLineBaseLabel::WordWrap,
                  &TGMultiLineBaseLabel::SetWordWrap, false)
              .Table();
    return table;
}
