// TGLineShape: the straight line object of the line tool.
#pragma once

#include "surface/GGraphc.h"

#include "platform/graphics.h"
#include "platform/registry.h"

#include <array>
#include <functional>
#include <memory>

class TMenuItem;

enum TLineStyle : int32_t {
    stHorizontal = 0,
    stVertical = 1,
    stAngleSlopingUp = 2,
    stAngleSlopingDown = 3,
};

// One straight line in its box: along the top edge, along the left edge or along a diagonal.
class TGLineShape : public TGGraphicControl {
public:
    explicit TGLineShape(TComponent* AOwner);
    ~TGLineShape() override;

    // Published properties, in declaration order.
    TLineStyle LineStyle() const { return FLineStyle; }
    void SetLineStyle(TLineStyle Value);
    // Width in pixels at zoom 1.
    TPen* Pen() const { return FPen.get(); }
    // Copies every attribute of Value.
    void SetPen(const TPen* Value);

    void MenuPopup(TComponent* Sender) override;
    // A line n pixels wide prints n hundredths of an inch wide.
    void PrintTo(TBaseReport* Report, Double XOrigin, Double YOrigin) override;

    // On the design panel only: a horizontal line spans the panel's width, a vertical one its
    // height; diagonals keep their box.
    void StretchToEdges();

    static const TPropertyTable& Properties();

    // Menu entries that carry ticks; reaching one builds the menu. The thickness entries are
    // set once the menu is built.
    std::array<TMenuItem*, 10> ThicknessItems {};
    TObjectMenuItem HorizontalItem { ObjectMenu };
    TObjectMenuItem VerticalItem { ObjectMenu };
    TObjectMenuItem SlopingUpItem { ObjectMenu };
    TObjectMenuItem SlopingDownItem { ObjectMenu };

protected:
    void BuildObjectMenu() override;
    void Paint() override;

private:
    void ColorClick();

    TLineStyle FLineStyle = stHorizontal;
    std::unique_ptr<TPen> FPen;
};

// Enters "TGLineShape" in the class registry and the line tool (psLine) in the design panel.
// Safe to call again.
void RegisterLineShape();
