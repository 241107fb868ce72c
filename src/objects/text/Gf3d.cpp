// TGFont3DEffects: the "Text 3D Effects" dialog with its live sample text label.
#include "objects/text/Gf3d.h"

#include "objects/text/ColDrop.h"
#include "objects/text/Gplabel.h"

#include "platform/application.h"
#include "platform/dialogbar.h"
#include "platform/graphics.h"
#include "platform/surfacehost.h"
#include "platform/whatsthis.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>
#include <memory>

namespace {

// Lets the user try shadow, highlight and text colour settings on a sample label and writes them
// to a target label on acceptance. Edit3DEffects sets TargetLabel, calls FormActivate to copy the
// label's font and six 3D properties into Sample and the controls, and runs the dialog modally. A
// pick in a control goes straight into Sample, so Sample, not the controls, holds the current
// settings. After mrOk, OKButtonClick copies Sample back to the target; on another result the
// target is not written.
class TGFont3DEffects : public QDialog {
public:
    TGFont3DEffects();
    ~TGFont3DEffects() override;

    // Copies the target into the sample and the controls.
    void FormActivate();
    // Copies the sample back into the target.
    void OKButtonClick();

    // Not owned. It must be set before FormActivate, because both FormActivate and OKButtonClick
    // return without doing anything while it is null.
    TGBaseLabel* TargetLabel = nullptr;

    QComboBox* ShadowDirection = nullptr;
    TColorDrop* ShadowColorCombo = nullptr;
    QComboBox* ShadowDepth = nullptr;
    QComboBox* HighlightDirection = nullptr;
    TColorDrop* HighLightColorCombo = nullptr;
    QComboBox* HighLightDepth = nullptr;
    TColorDrop* FontColorCombo = nullptr;
    SurfaceHost* Panel4 = nullptr;
    TGPLabel* Sample = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* Cancelbutton = nullptr;
    QPushButton* Helpbutton = nullptr;

private:
    QComboBox* AddList(const char* Name, const char* Caption, int X, int Y,
        std::initializer_list<const char*> Items);
    TColorDrop* AddColors(const char* Name, const char* Caption, int X, int Y);
    QComboBox* AddDepths(const char* Name, const char* Caption, int X, int Y);
    void Select(QComboBox* List, int Index);

    // The root of the sample's control tree; frees the sample with it.
    std::unique_ptr<TPanel> FSamplePanel;
    // True while FormActivate fills the lists. The four list handlers check it, so that presetting
    // a list does not write to Sample as if the user had picked an entry.
    bool FPresetting = false;
};

TGFont3DEffects::TGFont3DEffects()
{
    setObjectName("GFont3DEffects");
    setWindowTitle("Text 3D Effects");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(467, 338);

    // The handler below casts the list index straight to TShadowDirection, so the order of these
    // captions has to follow the enum's values: picking "Lower Left" sends 4. The highlight list
    // depends on THighlightDirection in the same way.
    ShadowDirection = AddList("ShadowDirection", "Shadow Direction", 15, 10,
        { "None", "Right", "Left", "Lower Right", "Lower Left", "Down" });
    ShadowColorCombo = AddColors("ShadowColorCombo", "Shadow Color", 165, 10);
    ShadowDepth = AddDepths("ShadowDepth", "Shadow Depth", 315, 10);
    HighlightDirection = AddList("HighlightDirection", "Highlight Direction", 15, 70,
        { "None", "Right", "Left", "Upper Right", "Upper Left", "Up" });
    HighLightColorCombo = AddColors("HighLightColorCombo", "Highlight Color", 165, 70);
    HighLightDepth = AddDepths("HighLightDepth", "Highlight Depth", 315, 70);
    FontColorCombo = AddColors("FontColorCombo", "Font Color", 165, 130);

    auto* frame = new QFrame(this);
    frame->setObjectName("Panel4Frame");
    frame->setFrameShape(QFrame::Box);
    frame->setLineWidth(1);
    frame->setGeometry(14, 189, 439, 87);
    // The sample lives in a control tree of its own, outside Qt's parent-child ownership, and a
    // SurfaceHost shows that tree inside the frame. The panel is 437 x 85 because the 439 x 87
    // frame loses one pixel of border on each side; the host sits at (1, 1) for the same reason.
    FSamplePanel = std::make_unique<TPanel>(nullptr);
    FSamplePanel->SetColor(clWhite);
    FSamplePanel->SetBounds(0, 0, 437, 85);
    Sample = new TGPLabel(FSamplePanel.get());
    Sample->SetName("Sample");
    Sample->SetParent(FSamplePanel.get());
    Sample->SetCaption("Sample");
    // These font settings last until FormActivate assigns the target label's font over them.
    Sample->Font()->SetName("Arial");
    Sample->Font()->SetHeight(-13);
    Sample->Font()->SetColor(clBlack);
    Sample->SetTransparent(true);
    Sample->SetBackColor(clWhite);
    Panel4 = new SurfaceHost(FSamplePanel.get(), frame);
    Panel4->setObjectName("Panel4");
    Panel4->move(1, 1);

    const TDialogBar bar = AddDialogBar(this, QRect(0, 294, 467, 44), Font3DEffectsHelpContext);
    OKButton = bar.OKButton;
    Cancelbutton = bar.Cancelbutton;
    Helpbutton = bar.Helpbutton;
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

    // Picking an entry shows its effect on the sample at once.
    connect(ShadowDirection, &QComboBox::currentIndexChanged, this, Guard([this](int i) {
        // Clearing a selection also raises this signal, with index -1. The i >= 0 test keeps that
        // value from being cast to a direction; the depth handlers use it to keep -1 from becoming
        // a depth.
        if (!FPresetting && i >= 0)
            Sample->SetDirectionShadow(static_cast<TShadowDirection>(i));
    }));
    connect(ShadowDepth, &QComboBox::currentIndexChanged, this, Guard([this](int i) {
        if (!FPresetting && i >= 0)
            Sample->SetDepthShadow(i);
    }));
    connect(HighlightDirection, &QComboBox::currentIndexChanged, this, Guard([this](int i) {
        if (!FPresetting && i >= 0)
            Sample->SetDirectionHighlight(static_cast<THighlightDirection>(i));
    }));
    connect(HighLightDepth, &QComboBox::currentIndexChanged, this, Guard([this](int i) {
        if (!FPresetting && i >= 0)
            Sample->SetDepthHighlight(i);
    }));
    // The colour handlers need no FPresetting test: OnChange is raised for a user's pick, not by
    // SetSelectedColor.
    ShadowColorCombo->OnChange
        = [this] { Sample->SetcolorShadow(ShadowColorCombo->SelectedColor()); };
    HighLightColorCombo->OnChange
        = [this] { Sample->SetcolorHighlight(HighLightColorCombo->SelectedColor()); };
    // The colour is changed on the font object rather than through a property of the label, and
    // the label is then told to repaint.
    FontColorCombo->OnChange = [this] {
        Sample->Font()->SetColor(FontColorCombo->SelectedColor());
        Sample->Invalidate();
    };

    auto* help = new TWhatsThisHelp(this);
    help->Add(Cancelbutton, "Click here to cancel and return to the previous screen");
    help->Add(FontColorCombo, "Set the color of the main text");
    help->Add(Helpbutton, "Click to bring up Windows Help for the program");
    help->Add(HighLightColorCombo, "Set the highlight text color");
    help->Add(HighLightDepth, "Set the depth of the highlight text");
    help->Add(HighlightDirection, "Set the direction of the highlight text");
    help->Add(OKButton, "Click here to accept and return to the previous screen");
    help->Add(ShadowColorCombo, "Set the shadow text color");
    help->Add(ShadowDepth, "Set the depth of the shadow text");
    help->Add(ShadowDirection, "Set the direction of the shadow text");
    help->AttachMouseHelpButton(bar.MouseHelpButton);
    help->SetOnMore([] { Application->HelpContext(Font3DEffectsHelpContext); });

    CenterOverMainWindow(this);
}

// FSamplePanel is destroyed after this body but before the QDialog base deletes its child widgets,
// so Panel4 outlives the tree it shows. Clearing its root here keeps it from holding a pointer to
// a freed panel.
TGFont3DEffects::~TGFont3DEffects()
{
    // The host must let go of the tree before the tree goes.
    Panel4->SetRoot(nullptr);
}

QComboBox* TGFont3DEffects::AddList(
    const char* Name, const char* Caption, int X, int Y, std::initializer_list<const char*> Items)
{
    auto* label = new QLabel(Caption, this);
    label->setGeometry(X, Y, 140, 16);
    auto* list = new QComboBox(this);
    list->setObjectName(Name);
    list->setEditable(false);
    for (const char* item : Items)
        list->addItem(item);
    // Adding the first entry to an empty combo box makes it current. Resetting to -1 leaves the
    // list blank until FormActivate selects something; no handler is connected yet, so nothing
    // reacts.
    list->setCurrentIndex(-1);
    list->setGeometry(X, Y + 18, 140, 24);
    return list;
}

TColorDrop* TGFont3DEffects::AddColors(const char* Name, const char* Caption, int X, int Y)
{
    auto* label = new QLabel(Caption, this);
    label->setGeometry(X, Y, 140, 16);
    auto* drop = new TColorDrop(this);
    drop->setObjectName(Name);
    // Room for all entries, so the open list needs no scrolling.
    drop->setMaxVisibleItems(TColorDrop::EntryCount);
    // At least as tall as the plain lists, and taller if the control asks for it: a minimum height
    // of 20 gives 24, one of 28 gives 28.
    drop->setGeometry(X, Y + 18, 140, std::max(24, drop->minimumHeight()));
    return drop;
}

// Each caption equals its own index, which lets the handlers pass the index on as the depth and
// FormActivate pass the depth back as the index. A change to the entries must keep that match.
QComboBox* TGFont3DEffects::AddDepths(const char* Name, const char* Caption, int X, int Y)
{
    return AddList(Name, Caption, X, Y, { "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10" });
}

void TGFont3DEffects::Select(QComboBox* List, int Index)
{
    // An index the list does not have leaves it without a selection.
    List->setCurrentIndex(Index >= 0 && Index < List->count() ? Index : -1);
}

void TGFont3DEffects::FormActivate()
{
    if (!TargetLabel)
        return;
    FPresetting = true;
    Sample->Font()->Assign(*TargetLabel->Font());
    Sample->SetDepthHighlight(TargetLabel->DepthHighlight());
    Sample->SetDepthShadow(TargetLabel->DepthShadow());
    Sample->SetDirectionHighlight(TargetLabel->DirectionHighlight());
    Sample->SetDirectionShadow(TargetLabel->DirectionShadow());
    Sample->SetcolorHighlight(TargetLabel->colorHighlight());
    Sample->SetcolorShadow(TargetLabel->colorShadow());
    // Keeps the sample's position and gives it the size of the whole panel.
    Sample->SetBounds(Sample->Left(), Sample->Top(), FSamplePanel->Width(), FSamplePanel->Height());
    // A target colour missing from the list leaves the drop-down as it was, but Sample already
    // holds the real colour, so accepting without a new pick writes that colour back unchanged.
    HighLightColorCombo->SetSelectedColor(TargetLabel->colorHighlight());
    ShadowColorCombo->SetSelectedColor(TargetLabel->colorShadow());
    FontColorCombo->SetSelectedColor(TargetLabel->Font()->Color());
    Select(ShadowDirection, TargetLabel->DirectionShadow());
    // A depth of 12 is outside the 11 entries, so the list shows no selection. Sample still holds
    // 12 and returns it to the target unless the user picks another depth.
    Select(ShadowDepth, TargetLabel->DepthShadow());
    Select(HighlightDirection, TargetLabel->DirectionHighlight());
    Select(HighLightDepth, TargetLabel->DepthHighlight());
    FPresetting = false;
}

// Despite its name this is not connected to the button, which just accepts the dialog.
// Edit3DEffects calls it once the modal run has ended with mrOk.
void TGFont3DEffects::OKButtonClick()
{
    if (!TargetLabel)
        return;
    // The whole font is assigned, although the controls can change nothing in it but the colour.
    TargetLabel->Font()->Assign(*Sample->Font());
    TargetLabel->SetDepthHighlight(Sample->DepthHighlight());
    TargetLabel->SetDepthShadow(Sample->DepthShadow());
    TargetLabel->SetDirectionHighlight(Sample->DirectionHighlight());
    TargetLabel->SetDirectionShadow(Sample->DirectionShadow());
    TargetLabel->SetcolorHighlight(Sample->colorHighlight());
    TargetLabel->SetcolorShadow(Sample->colorShadow());
}

} // namespace

bool Edit3DEffects(TGBaseLabel* Target)
{
    if (!Target)
        return false;
    TGFont3DEffects dialog;
    dialog.TargetLabel = Target;
    dialog.FormActivate();
    if (Application->RunModal(dialog) != mrOk)
        return false;
    dialog.OKButtonClick();
    return true;
}
