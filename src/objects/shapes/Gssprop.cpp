// TSuperShapeProperties: every visible setting of a super shape, edited on a live sample.
#include "objects/shapes/Gssprop.h"

#include "objects/shapes/Gbimageb.h"
#include "objects/shapes/Glshapes.h"
#include "objects/shapes/Gsshape.h"
#include "objects/text/ColDrop.h"

#include "platform/ansi.h"
#include "platform/application.h"
#include "platform/dialogbar.h"
#include "platform/graphics.h"
#include "platform/surfacehost.h"
#include "platform/whatsthis.h"

#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

#include <exception>
#include <memory>

namespace {

// Edits a super shape on a live copy. EditSuperShapeProperties copies the shape into SampleShape,
// FormActivate loads the controls from that sample, and from then on the control handlers write
// the user's input straight into the sample, which is on view. The edited shape is written only
// after the dialog ends with OK, so Cancel needs no undo. SetVisiblePanels keeps the sub-panels in
// step with the sample's shape and surface. The copy has to come before FormActivate, which fills
// the controls from nothing but the sample.
class TSuperShapeProperties : public QDialog {
public:
    TSuperShapeProperties();
    ~TSuperShapeProperties() override;

    void FormActivate();
    void SetVisiblePanels();
    void LoadImageButtonClick();

    // Created in the constructor with FSamplePanel as its owner, so the dialog does not delete it.
    // EditSuperShapeProperties uses it directly before and after the modal run.
    TSuperShape* SampleShape = nullptr;
    // Travels beside the sample because AssignProperties leaves the file name out. It changes only
    // when a new texture is chosen.
    AnsiString LastTextureFile;
    // The last texture, so that switching the surface back to Texture restores it.
    TBitmap LastUsedImage;

    QFrame* Panel1 = nullptr;
    QComboBox* ShapeCombo = nullptr;
    QFrame* StarPanel = nullptr;
    QSpinBox* PointsOnStar = nullptr;
    QSpinBox* PercentinVector = nullptr;
    QFrame* RRPanel = nullptr;
    QSpinBox* RoundPercent = nullptr;
    QFrame* Panel2 = nullptr;
    QComboBox* SurfaceTypeCombo = nullptr;
    QFrame* PatternPanel = nullptr;
    TColorDrop* BackGroundColorCombo = nullptr;
    QFrame* FillPanel = nullptr;
    QComboBox* FillDirectionCombo = nullptr;
    // Edits the same BackColor as BackGroundColorCombo: this list sits on the gradient panel, the
    // other on the solid one, and their handlers keep both showing the same entry.
    TColorDrop* BackGroundColorCombo2 = nullptr;
    TColorDrop* GradientToColorCombo = nullptr;
    QFrame* ImagePanel = nullptr;
    QPushButton* LoadImageButton = nullptr;
    QFrame* Panel4 = nullptr;
    TColorDrop* ShadowColorCombo = nullptr;
    QComboBox* ShadowOrientationCombo = nullptr;
    QSpinBox* ShadowDepthSpinner = nullptr;
    QFrame* Panel3 = nullptr;
    TColorDrop* OutlineColorCombo = nullptr;
    QComboBox* OutlineStyleCombo = nullptr;
    QSpinBox* OutLineWidthSpinner = nullptr;
    SurfaceHost* shapepanel = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* Cancelbutton = nullptr;
    QPushButton* Helpbutton = nullptr;

private:
    QFrame* AddGroup(const char* Name, const char* Caption, const QRect& R);
    QFrame* AddSubPanel(QFrame* Group, const char* Name);
    QComboBox* AddList(QWidget* Parent, const char* Name, const char* Caption, int X, int Y,
        std::initializer_list<const char*> Items);
    TColorDrop* AddColors(QWidget* Parent, const char* Name, const char* Caption, int X, int Y);
    QSpinBox* AddSpin(QWidget* Parent, const char* Name, const char* Caption, int X, int Y, int Min,
        int Max, int Step);
    // An index the list lacks leaves the box blank instead of showing a wrong entry. The shape
    // list has nine entries, 0 to 8, so a sample with gstPolyGon (9) shows blank and stays a
    // polygon until the user picks something.
    static void Select(QComboBox* List, int Index)
    {
        List->setCurrentIndex(Index >= 0 && Index < List->count() ? Index : -1);
    }
    // valueChanged also fires when setValue changes the number from code, so loading the controls
    // in FormActivate runs these handlers too. Setting the number already shown emits nothing.
    template <class F> void OnSpin(QSpinBox* Spin, F Handler)
    {
        connect(Spin, &QSpinBox::valueChanged, this,
            [this, Handler](int V) { Guarded([&] { Handler(V); }); });
    }
    // activated fires for a user's pick only, not for setCurrentIndex, so Select can load a list
    // without writing to the sample. It also fires when the shown entry is picked again.
    template <class F> void OnPick(QComboBox* List, F Handler)
    {
        connect(List, &QComboBox::activated, this, [this, List, Handler](int) {
            Guarded([&] {
                if (List->currentIndex() >= 0)
                    Handler(List->currentIndex());
            });
        });
    }
    // TColorDrop calls OnChange for a user's pick and not from SetSelectedColor. Handlers may
    // therefore set another colour list without starting a loop.
    template <class F> void OnColor(TColorDrop* Drop, F Handler)
    {
        Drop->OnChange
            = [this, Drop, Handler] { Guarded([&] { Handler(Drop->SelectedColor()); }); };
    }

    // The sample's control tree: a silver panel, the white framed backdrop, the sample.
    std::unique_ptr<TPanel> FSamplePanel;
};

// The controls are built first, then the sample, and the handlers are connected last. Setting
// ranges and clearing lists can thus emit signals while SampleShape is still null without any
// handler using it.
TSuperShapeProperties::TSuperShapeProperties()
{
    setObjectName("SuperShapeProperties");
    setWindowTitle("Super Shape Properties");
    // CustomizeWindowHint switches off the default title bar buttons, so the window has a caption
    // but no close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(530, 520);

    Panel1 = AddGroup("Panel1", "Shape", QRect(8, 8, 250, 150));
    // The handler casts the picked position to TGPShapeType, so the entries must stay in the order
    // of that enum. New entries belong at the end, with matching values.
    ShapeCombo = AddList(Panel1, "ShapeCombo", nullptr, 8, 22,
        { "Rectangle", "Round Rectangle", "Ellipse", "Diamond", "Star", "Triangle Left",
            "Triangle Right", "Triangle Up", "Triangle Down" });
    StarPanel = AddSubPanel(Panel1, "StarPanel");
    // Counts outward points, while the shape counts vertices, two for each point. The range 5 to
    // 20 therefore gives 10 to 40 vertices, inside the 3 to 60 that Vectors holds.
    PointsOnStar = AddSpin(StarPanel, "PointsOnStar", "Points On Star", 7, 0, 5, 20, 1);
    PercentinVector = AddSpin(StarPanel, "PercentinVector", "% of Inward Vector", 125, 0, 0, 90, 5);
    RRPanel = AddSubPanel(Panel1, "RRPanel");
    RoundPercent = AddSpin(RRPanel, "RoundPercent", "Round Percentage", 7, 0, 0, 90, 5);

    Panel2 = AddGroup("Panel2", "Surface Type", QRect(8, 166, 250, 302));
    // Positions are cast to TSurfaceType: "Solid" is 1, stBrushPattern, and "Texture" is 2,
    // stBrushImage. The captions differ from the enum names, but the order has to match.
    SurfaceTypeCombo = AddList(Panel2, "SurfaceTypeCombo", nullptr, 8, 22,
        { "Transparent", "Solid", "Texture", "Gradient Fill" });
    PatternPanel = AddSubPanel(Panel2, "PatternPanel");
    BackGroundColorCombo
        = AddColors(PatternPanel, "BackGroundColorCombo", "Background Color", 7, 0);
    FillPanel = AddSubPanel(Panel2, "FillPanel");
    FillDirectionCombo = AddList(
        FillPanel, "FillDirectionCombo", "Fill Direction", 7, 0, { "Up", "Down", "Left", "Right" });
    BackGroundColorCombo2 = AddColors(FillPanel, "BackGroundColorCombo2", "From Color", 7, 48);
    GradientToColorCombo = AddColors(FillPanel, "GradientToColorCombo", "To Color", 7, 96);
    ImagePanel = AddSubPanel(Panel2, "ImagePanel");
    LoadImageButton = new QPushButton("Load Texture", ImagePanel);
    LoadImageButton->setObjectName("LoadImageButton");
    LoadImageButton->setGeometry(7, 4, 140, 26);

    Panel4 = AddGroup("Panel4", nullptr, QRect(266, 8, 256, 150));
    ShadowColorCombo = AddColors(Panel4, "ShadowColorCombo", "Shadow Color", 8, 4);
    ShadowOrientationCombo = AddList(Panel4, "ShadowOrientationCombo", "Shadow Orientation", 8, 52,
        { "None", "Lower Right", "Upper Right", "Upper Left", "Lower Left" });
    ShadowDepthSpinner = AddSpin(Panel4, "ShadowDepthSpinner", "Shadow Depth", 8, 100, 0, 10, 1);

    Panel3 = AddGroup("Panel3", nullptr, QRect(266, 166, 256, 150));
    OutlineColorCombo = AddColors(Panel3, "OutlineColorCombo", "Outline Color", 8, 4);
    // The position is cast to TPenStyle, so reordering these entries would change which pen style
    // each caption selects.
    OutlineStyleCombo = AddList(Panel3, "OutlineStyleCombo", "OutLine Style", 8, 52,
        { "Solid Line", "Dash Line", "Dotted Line", "DashDot Line", "DashDotDot Line", "Clear" });
    OutLineWidthSpinner = AddSpin(Panel3, "OutLineWidthSpinner", "Outline Width", 8, 100, 0, 10, 1);

    // The sample: a silver panel with a white, black-framed square behind the live shape.
    FSamplePanel = std::make_unique<TPanel>(nullptr);
    FSamplePanel->SetColor(clSilver);
    FSamplePanel->SetBounds(0, 0, 136, 136);
    auto* backdrop = new TGLabelShapes(FSamplePanel.get());
    backdrop->SetName("Shape1");
    backdrop->SetParent(FSamplePanel.get());
    // The backdrop spans 116 pixels from (10, 20) and the sample 96 from (20, 30), which leaves a
    // white margin of 10 on all four sides.
    backdrop->SetBounds(10, 20, 116, 116);
    SampleShape = new TSuperShape(FSamplePanel.get());
    SampleShape->SetName("SampleShape");
    SampleShape->SetParent(FSamplePanel.get());
    // The size matters beyond looks: a new shadow depth is taken only while the held one is at
    // most half the width and height, 48 here. The bounds are therefore set before any properties
    // are copied in.
    SampleShape->SetBounds(20, 30, 96, 96);
    // The host is a child widget of the dialog, while the tree it shows belongs to FSamplePanel.
    // The two have separate lifetimes, which the destructor has to respect.
    shapepanel = new SurfaceHost(FSamplePanel.get(), this);
    shapepanel->setObjectName("shapepanel");
    shapepanel->move(326, 334);
    auto* sampleLabel = new QLabel("Sample", this);
    sampleLabel->setGeometry(326, 316, 60, 16);
    sampleLabel->raise();

    const TDialogBar bar
        = AddDialogBar(this, QRect(0, 476, 530, 44), SuperShapePropertiesHelpContext);
    OKButton = bar.OKButton;
    Cancelbutton = bar.Cancelbutton;
    Helpbutton = bar.Helpbutton;
    // Accepting only closes the dialog. The sample is copied back later, in
    // EditSuperShapeProperties, once the modal run has returned.
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

    // The panels are refreshed after the shape is set because SetVisiblePanels reads the sample,
    // not the list.
    OnPick(ShapeCombo, [this](int I) {
        SampleShape->SetShape(static_cast<TGPShapeType>(I));
        SetVisiblePanels();
    });
    // Points become vertices here and FormActivate halves them again: 7 points are stored as 14
    // vertices and load as 7.
    OnSpin(PointsOnStar, [this](int V) { SampleShape->SetVectors(V * 2); });
    OnSpin(PercentinVector, [this](int V) { SampleShape->SetInVectorPercent(V); });
    OnSpin(RoundPercent, [this](int V) { SampleShape->SetRoundPerc(V); });
    // Leaving Texture drops the sample's picture, so coming back to it has to hand over the copy
    // kept in LastUsedImage. Without that the user would have to load the file again after trying
    // another surface.
    OnPick(SurfaceTypeCombo, [this](int I) {
        SampleShape->SetSurfaceType(static_cast<TSurfaceType>(I));
        if (SampleShape->SurfaceType() == stBrushImage)
            SampleShape->SetImage(&LastUsedImage);
        SampleShape->Invalidate();
        SetVisiblePanels();
    });
    // Mirrors the pick into the gradient's "From Color" list, so that switching the surface later
    // shows the colour in use. The picked colour comes from the same fixed table, so the other
    // list can always find it.
    OnColor(BackGroundColorCombo, [this](TColor C) {
        SampleShape->SetBackColor(C);
        BackGroundColorCombo2->SetSelectedColor(C);
    });
    OnColor(BackGroundColorCombo2, [this](TColor C) {
        SampleShape->SetBackColor(C);
        BackGroundColorCombo->SetSelectedColor(C);
    });
    OnColor(GradientToColorCombo, [this](TColor C) { SampleShape->SetGradientToColor(C); });
    OnPick(FillDirectionCombo,
        [this](int I) { SampleShape->SetFillDirection(static_cast<TFillDirection>(I)); });
    OnColor(OutlineColorCombo, [this](TColor C) { SampleShape->SetOutlineColor(C); });
    OnPick(OutlineStyleCombo,
        [this](int I) { SampleShape->SetOutlineStyle(static_cast<TPenStyle>(I)); });
    OnSpin(OutLineWidthSpinner, [this](int V) { SampleShape->SetOutlineWidth(V); });
    OnColor(ShadowColorCombo, [this](TColor C) { SampleShape->SetShadowColor(C); });
    OnPick(ShadowOrientationCombo,
        [this](int I) { SampleShape->SetShadowOrient(static_cast<TShadowOrient>(I)); });
    OnSpin(ShadowDepthSpinner, [this](int V) { SampleShape->SetShadowDepth(V); });
    connect(LoadImageButton, &QPushButton::clicked, this,
        [this] { Guarded([this] { LoadImageButtonClick(); }); });

    auto* help = new TWhatsThisHelp(this);
    help->Add(BackGroundColorCombo, "Select a background color");
    help->Add(BackGroundColorCombo2, "Select a FROM color for the gradient fill");
    help->Add(Cancelbutton, "Click to cancel and return to the previous screen");
    help->Add(
        FillDirectionCombo, "Set the direction of the gradient fill from one of these options");
    help->Add(GradientToColorCombo, "Select a TO color for the gradient fill");
    help->Add(Helpbutton, "Click to bring up Windows Help for the program");
    help->Add(LoadImageButton, "Click here to browse/load a new image for the texture surface");
    help->Add(OKButton, "Click to accept and return to the previous screen");
    help->Add(OutlineColorCombo, "Select the outline (border) color");
    help->Add(OutlineStyleCombo,
        "Select the style of outline. \r\n\r\nNOTE: If the width of the outline is more than 1, "
        "the style will always be solid.");
    help->Add(OutLineWidthSpinner, "Select the width of the outline");
    help->Add(PercentinVector,
        "Set the Percent of Inward Vector here.\r\n\r\nA star shape has points going out and "
        "points coming in. Use this to set the percentage of the star's radius that the inward "
        "points (vectors) are pointing in.\r\n\r\nHaving said that, its best just to experiment "
        "and see which effect you like best.");
    help->Add(PointsOnStar, "Set the number of outward pointing points for the star");
    help->Add(RoundPercent, "Set the percentage of roundness of the round rectangle");
    help->Add(ShadowColorCombo, "Set the color of the shadow");
    help->Add(ShadowDepthSpinner, "Set the depth (in pixels) of the shadow");
    help->Add(ShadowOrientationCombo, "Set the shadow orientation");
    help->Add(ShapeCombo, "Set the shape of the SuperShape");
    help->Add(SurfaceTypeCombo, "Select the surface type");
    help->AttachMouseHelpButton(bar.MouseHelpButton);
    // Opens the same help context that was given to the dialog bar above; the two should be
    // changed together.
    help->SetOnMore([] { Application->HelpContext(SuperShapePropertiesHelpContext); });

    CenterOverMainWindow(this);
}

// C++ destroys FSamplePanel as a member before the QDialog base deletes its child widgets. The
// host is thus still alive when the sample tree goes, and would be left pointing at freed
// controls.
TSuperShapeProperties::~TSuperShapeProperties()
{
    // The host must let go of the tree before the tree goes.
    shapepanel->SetRoot(nullptr);
}

QFrame* TSuperShapeProperties::AddGroup(const char* Name, const char* Caption, const QRect& R)
{
    auto* group = new QFrame(this);
    group->setObjectName(Name);
    group->setFrameShape(QFrame::Panel);
    group->setFrameShadow(QFrame::Raised);
    group->setGeometry(R);
    // A group without a caption starts its first field at the top, as Panel3 and Panel4 do at y =
    // 4. With a caption, the first list begins at y = 22, below it.
    if (Caption) {
        auto* label = new QLabel(Caption, group);
        label->setGeometry(8, 4, 200, 16);
    }
    return group;
}

QFrame* TSuperShapeProperties::AddSubPanel(QFrame* Group, const char* Name)
{
    // Every panel of a group sits at the same place, without a bevel: one shows at a time.
    auto* panel = new QFrame(Group);
    panel->setObjectName(Name);
    panel->setFrameShape(QFrame::NoFrame);
    // Starts below the group's main list, which ends at 22 + 24 = 46, and stays one pixel inside
    // the frame so the bevel remains visible. In a group 150 high the panel gets 97 pixels and
    // ends at 149.
    panel->setGeometry(1, 52, Group->width() - 2, Group->height() - 53);
    // Hidden until SetVisiblePanels picks the one that suits the sample.
    panel->hide();
    return panel;
}

QComboBox* TSuperShapeProperties::AddList(QWidget* Parent, const char* Name, const char* Caption,
    int X, int Y, std::initializer_list<const char*> Items)
{
    int y = Y;
    if (Caption) {
        auto* label = new QLabel(Caption, Parent);
        label->setGeometry(X, y, 200, 16);
        // The list moves down to make room for its 16-pixel label. With Y = 52 the label takes 52
        // to 68 and the list starts at 70.
        y += 18;
    }
    auto* list = new QComboBox(Parent);
    list->setObjectName(Name);
    list->setEditable(false);
    for (const char* item : Items)
        list->addItem(item);
    // Qt makes the first item added to an empty list current. Clearing that keeps the box blank
    // until FormActivate selects the real value.
    list->setCurrentIndex(-1);
    list->setGeometry(X, y, 160, 24);
    return list;
}

TColorDrop* TSuperShapeProperties::AddColors(
    QWidget* Parent, const char* Name, const char* Caption, int X, int Y)
{
    auto* label = new QLabel(Caption, Parent);
    label->setGeometry(X, Y, 200, 16);
    auto* drop = new TColorDrop(Parent);
    drop->setObjectName(Name);
    drop->setMaxVisibleItems(TColorDrop::EntryCount);
    // The drop's minimum height follows its font, so a large font may need more than the usual 24
    // pixels.
    drop->setGeometry(X, Y + 18, 160, std::max(24, drop->minimumHeight()));
    return drop;
}

QSpinBox* TSuperShapeProperties::AddSpin(QWidget* Parent, const char* Name, const char* Caption,
    int X, int Y, int Min, int Max, int Step)
{
    auto* label = new QLabel(Caption, Parent);
    label->setGeometry(X, Y, 116, 16);
    auto* spin = new QSpinBox(Parent);
    spin->setObjectName(Name);
    // Setting the range also clamps the initial 0, so "Points On Star" starts at 5. Later values
    // from setValue are clamped the same way.
    spin->setRange(Min, Max);
    spin->setSingleStep(Step);
    spin->setGeometry(X, Y + 18, 80, 24);
    return spin;
}

// Loads all controls from the sample; called once before the dialog runs and again after the
// texture browser closes. A colour missing from the fixed table leaves its list on the previous
// entry, and the sample keeps its own colour because no handler runs.
void TSuperShapeProperties::FormActivate()
{
    TSuperShape& s = *SampleShape;
    Select(ShapeCombo, s.Shape());
    // Spin boxes show the nearest bound of a value outside their range and pass what they show
    // to the sample, as a user edit would.
    PointsOnStar->setValue(s.Vectors() / 2);
    PercentinVector->setValue(s.InVectorPercent());
    RoundPercent->setValue(s.RoundPerc());
    Select(SurfaceTypeCombo, s.SurfaceType());
    Select(FillDirectionCombo, s.FillDirection());
    BackGroundColorCombo->SetSelectedColor(s.BackColor());
    BackGroundColorCombo2->SetSelectedColor(s.BackColor());
    GradientToColorCombo->SetSelectedColor(s.GradientToColor());
    OutlineColorCombo->SetSelectedColor(s.OutlineColor());
    Select(OutlineStyleCombo, s.OutlineStyle());
    OutLineWidthSpinner->setValue(s.OutlineWidth());
    ShadowColorCombo->SetSelectedColor(s.ShadowColor());
    Select(ShadowOrientationCombo, s.ShadowOrient());
    ShadowDepthSpinner->setValue(s.ShadowDepth());
    SetVisiblePanels();
    // Keeps the texture for a later return to that surface. Calling this method while another
    // surface is selected would overwrite the kept picture with the sample's dropped one; the load
    // button avoids that, as it shows only for Texture.
    LastUsedImage.Assign(*s.Image());
}

// The conditions within a group exclude one another, so at most one of its panels shows. A plain
// rectangle or a transparent surface shows none.
void TSuperShapeProperties::SetVisiblePanels()
{
    const TSuperShape& s = *SampleShape;
    StarPanel->setVisible(s.Shape() == gstStar);
    RRPanel->setVisible(s.Shape() == gstRoundRect);
    PatternPanel->setVisible(s.SurfaceType() == stBrushPattern);
    FillPanel->setVisible(s.SurfaceType() == stGradientFill);
    ImagePanel->setVisible(s.SurfaceType() == stBrushImage);
}

void TSuperShapeProperties::LoadImageButtonClick()
{
    AnsiString folder = ProgramFolder();
    // Adds a slash only where one is lacking, so a program folder with or without it leads to the
    // same "bmbrush/" path.
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    folder += "bmbrush/";
    TBitmap preview;
    // The browser works on a copy of the current texture, so giving up there leaves the sample's
    // picture as it was.
    preview.Assign(*SampleShape->Image());
    AnsiString chosen;
    if (BrowseTextureBitmap(LastTextureFile, folder, preview, chosen)) {
        SampleShape->SetImage(&preview);
        // Taken before any surface change can drop the new texture, so switching away and back
        // restores this picture and not the earlier one.
        LastUsedImage.Assign(*SampleShape->Image());
        LastTextureFile = chosen;
    }
    SampleShape->Invalidate();
    // The dialog becomes the active window again.
    FormActivate();
}

} // namespace

// The dialog lives on the stack, sample included, so everything wanted from it must be copied out
// before this function returns.
bool EditSuperShapeProperties(TSuperShape& Shape)
{
    TSuperShapeProperties dialog;
    // Goes through the sample's setters in stored order. The file name is not part of this copy
    // and is carried over separately, here and on the way back.
    dialog.SampleShape->AssignProperties(Shape);
    dialog.LastTextureFile = Shape.LastBitmapFileNameandPath();
    dialog.FormActivate();
    // Any result other than mrOk leaves before the first write to Shape.
    if (Application->RunModal(dialog) != mrOk)
        return false;
    Shape.AssignProperties(*dialog.SampleShape);
    Shape.SetLastBitmapFileNameandPath(dialog.LastTextureFile);
    return true;
}
