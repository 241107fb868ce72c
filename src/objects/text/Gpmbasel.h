// TGMultiLineBaseLabel: a block of text lines, drawn as entered or wrapped to the box width.
#pragma once

#include "surface/GGraphc.h"

#include "platform/registry.h"
#include "platform/types.h"

#include <functional>
#include <vector>

class TCanvas;
class TMenuItem;

// Breaks Lines as a standard multi-line edit control with word wrap does at a format width of
// Width pixels: every line of Lines starts a new line (an empty one stays an empty line); a line
// breaks before the word that would overflow it, the blanks before that word staying at the end
// of the line (blanks never overflow); a word wider than the line is broken inside the word, at
// least one character a line. Measure gives a text's width in pixels.
std::vector<AnsiString> WrapLines(const std::vector<AnsiString>& Lines, int Width,
    const std::function<int(const AnsiString&)>& Measure);

// The width a standard multi-line edit control Width pixels wide wraps its text at, in the
// canvas's current font: Width less its 3D border (MemoBorder each side) and its inner margins
// (MemoMargin each side).
constexpr int MemoBorder = 2;
int MemoMargin(const TCanvas& Canvas);
int MemoWrapWidth(const TCanvas& Canvas, int Width);

// Holds the lines, wraps, measures, paints and prints them; always transparent, no rotation.
// TGMultiLineLabel adds the editor and the word-wrap command.
class TGMultiLineBaseLabel : public TGGraphicControl {
public:
    explicit TGMultiLineBaseLabel(TComponent* AOwner);
    ~TGMultiLineBaseLabel() override;

    // Published properties, in declaration order.
    const std::vector<AnsiString>& Items() const { return FItems; }
    // Copies the lines and invalidates; does not wrap (WordWrap comes after Items in a file).
    void SetItems(const std::vector<AnsiString>& Value);
    // Stored and read back; it changes nothing.
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value) { FAutoSize = Value; }
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    // Font is the control's own (TControl::Font).
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value);

    void MenuPopup(TComponent* Sender) override;
    void ApplyFont(const TFont* AFont) override;
    void PrintTo(TBaseReport* Report, Double XOrigin, Double YOrigin) override;
    // Rebuilds WrappedLines from Items at the box width (only while WordWrap is on).
    virtual void Rewrap();
    // The font dialog preset with Font; then, whatever the answer, Rewrap.
    virtual void ChooseFont();
    // Run by the panel after placing a new label: the box becomes as high as its lines and
    // never narrower.
    void FitBoxToLines();

    // Sets the canvas font to Font, its size scaled by Zoom (truncated) unless Zoom is 1.
    void SetCanvasFont(TCanvas& ACanvas) const;
    // Height of "XXX" in the zoomed font: the height of every line on screen.
    int LineHeight();
    // Where a line LineWidth pixels wide starts in a box BoxWidth pixels wide.
    static int LineStart(TAlignment Alignment, int BoxWidth, int LineWidth);
    // WrappedLines while WordWrap is on, else Items.
    const std::vector<AnsiString>& DisplayLines() const;

    static const TPropertyTable& Properties();

    // The display lines of the last wrap.
    std::vector<AnsiString> WrappedLines;

    // Menu entries ticked by alignment; reaching one builds the menu.
    TObjectMenuItem AlignLeftItem { ObjectMenu };
    TObjectMenuItem AlignCenterItem { ObjectMenu };
    TObjectMenuItem AlignRightItem { ObjectMenu };

protected:
    void BuildObjectMenu() override;
    void Paint() override;
    // Every move or resize of a wrapping label wraps its text again.
    void WindowPosChanged() override;

private:
    std::vector<AnsiString> FItems;
    bool FAutoSize = false;
    TAlignment FAlignment = taLeftJustify;
    bool FWordWrap = false;
};
