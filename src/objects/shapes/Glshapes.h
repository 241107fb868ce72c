// TGLabelShapes: the rectangle, rounded rectangle and ellipse object of the shape tools.
#pragma once

#include "surface/GGraphc.h"

#include "platform/graphics.h"
#include "platform/registry.h"

#include <array>
#include <functional>
#include <memory>

class TMenuItem;

enum TShapeType : int32_t {
    stRectangle = 0,
    stSquare = 1,
    stRoundRect = 2,
    stRoundSquare = 3,
    stEllipse = 4,
    stCircle = 5,
};

// A rectangle, rounded rectangle or ellipse filling its box, outlined with Pen and filled with
// Brush; the square and circle kinds draw the same figures (the box is not made square).
class TGLabelShapes : public TGGraphicControl {
public:
    explicit TGLabelShapes(TComponent* AOwner);
    ~TGLabelShapes() override;

    // Published properties, in declaration order.
    bool Transparent() const { return FTransparent; }
    // Clears the brush when True, makes it solid when False.
    void SetTransparent(bool Value);
    TBrush* Brush() const { return FBrush.get(); }
    // Copies every attribute of Value.
    void SetBrush(const TBrush* Value);
    // Width in pixels at zoom 1.
    TPen* Pen() const { return FPen.get(); }
    void SetPen(const TPen* Value);
    // Corner size of the rounded kinds in percent of the box's longer side.
    int RoundPerc() const { return FRoundPerc; }
    void SetRoundPerc(int Value);
    TShapeType Shape() const { return FShape; }
    // The menu is not rebuilt: the rounding entries follow Shape as it was at Loaded.
    void SetShape(TShapeType Value);

    // Notes whether the shape is rounded, for the menu built when it is first opened.
    void Loaded() override;
    void MenuPopup(TComponent* Sender) override;
    // Pen width in hundredths of an inch; no inset for the pen on paper.
    void PrintTo(TBaseReport* Report, Double XOrigin, Double YOrigin) override;

    // The pen width drawn on screen at the current zoom.
    int ScreenPenWidth() const;
    // Width and height of the corner ellipse on screen for a box of W x H pixels.
    int CornerSize(int W, int H) const;

    static const TPropertyTable& Properties();

    // Menu entries that carry ticks; reaching one builds the menu.
    TObjectMenuItem TransparentItem { ObjectMenu };
    // "1 Point" to "10 Point", set once the menu is built.
    std::array<TMenuItem*, 10> ThicknessItems {};

protected:
    void BuildObjectMenu() override;
    void Paint() override;

private:
    void BackgroundColorClick();
    void LineColorClick();

    bool FTransparent = false;
    std::unique_ptr<TBrush> FBrush;
    std::unique_ptr<TPen> FPen;
    int FRoundPerc = 25;
    TShapeType FShape = stRectangle;
    // The shape was rounded at the last Loaded: the menu has the rounding entries.
    bool FRoundedAtLoad = false;
};

// Enters "TGLabelShapes" in the class registry and the rectangle, ellipse and rounded-rectangle
// tools (psRectangle, psEllipse, psRoundRectangle) in the design panel. Safe to call again.
void RegisterLabelShapes();
