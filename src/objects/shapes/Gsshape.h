// TSuperShape: decorative figures with a shadow, a surface and an outline.
#pragma once

#include "surface/GGraphc.h"

#include "platform/graphics.h"
#include "platform/region.h"
#include "platform/registry.h"

#include <memory>
#include <vector>

class TCanvas;

enum TGPShapeType : int32_t {
    gstRectangle = 0,
    gstRoundRect = 1,
    gstEllipse = 2,
    gstDiamond = 3,
    gstStar = 4,
    gstTriangleLeft = 5,
    gstTriangleRight = 6,
    gstTriangleUp = 7,
    gstTriangleDown = 8,
    gstPolyGon = 9,
};

enum TSurfaceType : int32_t {
    stBrushTransparent = 0,
    stBrushPattern = 1,
    stBrushImage = 2,
    stGradientFill = 3,
};

enum TFillDirection : int32_t { gdUp = 0, gdDown = 1, gdLeft = 2, gdRight = 3 };

enum TShadowOrient : int32_t {
    soNone = 0,
    soLowerRight = 1,
    soUpperRight = 2,
    soUpperLeft = 3,
    soLowerLeft = 4,
};

// One figure (rectangle, round rectangle, ellipse, diamond, star or polygon, four triangles)
// drawn as a drop shadow, a surface clipped to the figure (transparent, solid, tiled texture or
// a 256-band gradient) and an outline, in that order. Setters never report a change; the
// properties dialog's OK does.
class TSuperShape : public TGGraphicControl {
public:
    explicit TSuperShape(TComponent* AOwner);
    ~TSuperShape() override;

    // Published properties, in declaration order.
    TColor BackColor() const { return FBackColor; }
    void SetBackColor(TColor Value);
    TFillDirection FillDirection() const { return FFillDirection; }
    void SetFillDirection(TFillDirection Value);
    TColor ForeColor() const { return FForeColor; }
    void SetForeColor(TColor Value);
    TColor GradientToColor() const { return FGradientToColor; }
    void SetGradientToColor(TColor Value);
    // The texture; the object keeps its own copy. nullptr empties it.
    TBitmap* Image() const { return FImage.get(); }
    void SetImage(const TBitmap* Value);
    int InVectorPercent() const { return FInVectorPercent; }
    // 0 to 100; other values are ignored.
    void SetInVectorPercent(int Value);
    TColor OutlineColor() const { return FOutlineColor; }
    void SetOutlineColor(TColor Value);
    TPenStyle OutlineStyle() const { return FOutlineStyle; }
    void SetOutlineStyle(TPenStyle Value);
    // Design pixels; 0 draws the thinnest line.
    int OutlineWidth() const { return FOutlineWidth; }
    void SetOutlineWidth(int Value);
    TBrushStyle Pattern() const { return FPattern; }
    void SetPattern(TBrushStyle Value);
    int RoundPerc() const { return FRoundPerc; }
    void SetRoundPerc(int Value);
    TColor ShadowColor() const { return FShadowColor; }
    void SetShadowColor(TColor Value);
    int ShadowDepth() const { return FShadowDepth; }
    // Taken only while the held depth is at most Width div 2 and Height div 2.
    void SetShadowDepth(int Value);
    TShadowOrient ShadowOrient() const { return FShadowOrient; }
    void SetShadowOrient(TShadowOrient Value);
    TGPShapeType Shape() const { return FShape; }
    // Becoming a star restores the star's InVectorPercent, Vectors and StartingAngle defaults.
    void SetShape(TGPShapeType Value);
    // Degrees counter-clockwise; 0 to 359.
    int StartingAngle() const { return FStartingAngle; }
    void SetStartingAngle(int Value);
    TSurfaceType SurfaceType() const { return FSurfaceType; }
    // Any surface but Texture drops the texture; Transparent also removes the shadow and makes a
    // clear outline solid.
    void SetSurfaceType(TSurfaceType Value);
    // 3 to 60 vertices (a five-pointed star has 10).
    int Vectors() const { return FVectors; }
    void SetVectors(int Value);
    const AnsiString& LastBitmapFileNameandPath() const { return FLastBitmapFileNameandPath; }
    void SetLastBitmapFileNameandPath(const AnsiString& Value)
    {
        FLastBitmapFileNameandPath = Value;
    }

    void PrintTo(TBaseReport* Report, Double XOrigin, Double YOrigin) override;
    // The properties dialog on this object; OK copies the sample back and notifies.
    void EditProperties();
    // Copies every property, the texture included, through the setters in stored order
    // (LastBitmapFileNameandPath excluded).
    void AssignProperties(const TSuperShape& Source);

    // Figure and shadow rectangles, relative to the object (right and bottom exclusive).
    void CalcShapeRects();
    // The V vertices of a star or polygon in R.
    std::vector<TPoint> CalcStarPoints(const TRect& R) const;
    // Polygon vertices of the current Shape in R; empty for the non-polygon figures.
    std::vector<TPoint> FigurePoints(const TRect& R) const;
    // The corner of the round rectangle, from the object's size.
    int CornerSize() const;

    void BuildSolidBitmap();
    void BuildGradientBitmap();

    // A rectangle in page inches.
    struct TInchRect {
        double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    };
    // Paper conversions of the PrintTo in progress: a figure rectangle to page inches, polygon
    // vertices to printer pixels of the printable area.
    TInchRect ToPageInches(const TRect& R) const;
    std::vector<TPoint> ToPrinterPoints(const std::vector<TPoint>& Points) const;
    // The object's bounds in printer pixels from the paper's corner.
    TRect ObjectPrinterRect() const;

    static const TPropertyTable& Properties();

    TRect ShapeRect;
    TRect ShadowRect;
    // Screen caches, rebuilt when their inputs change; never stored.
    std::unique_ptr<TBitmap> GradientBitmap;
    std::unique_ptr<TBitmap> SolidBitmap;

    // Fields of the PrintTo in progress.
    TBaseReport* PrintReport = nullptr;
    Single PrintScaleX = 1;
    Single PrintScaleY = 1;
    int PageOffsetX = 0;
    int PageOffsetY = 0;
    int LabelOriginX = 0;
    int LabelOriginY = 0;
    Single LabelOriginXInches = 0;
    Single LabelOriginYInches = 0;

protected:
    void BuildObjectMenu() override;
    void Paint() override;
    // Rebuilds the gradient of a Gradient Fill object; BoundsChanged runs at the next paint.
    void WindowPosChanged() override;

private:
    // Draws the figure built on R with the canvas's current pen and brush.
    void DrawFigure(TCanvas& C, const TRect& R);
    TRegion FigureRegion(const TRect& R) const;
    void TileBitmap(TCanvas& C, const TBitmap& Bitmap);
    void PrintFigure(const TRect& R);
    void CreateFigureRegion(const TRect& R);
    void PrintSurfaceTiles(const TRect& Area, const TBitmap& Bitmap);
    void PrintGradient(const TRect& Area);
    void RedrawNow();

    TColor FBackColor = clWhite;
    TFillDirection FFillDirection = gdUp;
    TColor FForeColor = clBlack;
    TColor FGradientToColor = clBlack;
    std::unique_ptr<TBitmap> FImage;
    int FInVectorPercent = 50;
    TColor FOutlineColor = clBlack;
    TPenStyle FOutlineStyle = psSolid;
    int FOutlineWidth = 1;
    TBrushStyle FPattern = bsClear;
    int FRoundPerc = 25;
    TColor FShadowColor = clBlack;
    int FShadowDepth = 5;
    TShadowOrient FShadowOrient = soNone;
    TGPShapeType FShape = gstRectangle;
    int FStartingAngle = 90;
    TSurfaceType FSurfaceType = stBrushTransparent;
    int FVectors = 10;
    AnsiString FLastBitmapFileNameandPath;
    // The label origin of the PrintTo in progress, in inches.
    Double FPrintX = 0;
    Double FPrintY = 0;
};

// Enters "TSuperShape" in the class registry and the super shape tool (psSuperShape) in the
// design panel. Safe to call again.
void RegisterSuperShape();
