// Mqlayout: GetLayoutFromTemplate, GetUserDefinedLayout and the four commands built on them.
#include "app/Mqlayout.h"

#include "app/Main.h"
#include "app/Splash.h"
#include "stock/Edittpl.h"
#include "stock/Loadtpl.h"
#include "surface/Gmqpanel.h"

#include <QToolButton>

namespace {

// What every layout command does once its dialog was confirmed: the new stock's art is drawn
// when art was shown before, and the caption, title and Save item follow the layout.
void FinishLayoutCommand(TMQMainScreen& W, bool ArtWasShown)
{
    // The art button is brought up to date first, because the test below reads its enabled state
    // for the new layout.
    W.SetArtButton();
    if (ArtWasShown && W.ShowArt->isEnabled()) {
        W.ShowArt->setChecked(true);
        W.ShowArtClick();
    }
    W.UpdateTemplateCaption();
    W.SetButtons();
}

// Get returns false when the user cancels, and the command then ends before the objects, the file
// name or the changed flag are touched.
template <class Get> void NewDesignCommand(TMQMainScreen& W, Get GetLayout)
{
    // Read before GetLayout runs, because both layout functions set the button's check themselves
    // and the earlier state would be lost.
    const bool artShown = W.ShowArt->isChecked();
    if (!GetLayout())
        return;
    W.LabelPanel->ClearObjects();
    W.CurrentFileName.clear();
    // With NewDesign true, GetLayoutFromTemplate leaves the changed flag alone, so it is set here,
    // after the old objects and name are gone.
    W.SetChangesMade(true);
    FinishLayoutCommand(W, artShown);
}

template <class Get> void ChangeLayoutCommand(TMQMainScreen& W, Get GetLayout)
{
    const bool artShown = W.ShowArt->isChecked();
    if (!GetLayout())
        return;
    // This must follow GetLayout, which has already given the panel its new label size; the
    // objects are fitted to that size.
    W.LabelPanel->KeepObjectsInside();
    W.SetChangesMade(true);
    FinishLayoutCommand(W, artShown);
}

} // namespace

// The picker starts from the working layout's current names and fills a separate layout, so
// W.Layout stays as it was when SelectTemplate returns false.
bool GetLayoutFromTemplate(TMQMainScreen& W, bool NewDesign)
{
    TTemplatePickerInput in;
    in.CurrentName = W.Layout.TemplateName;
    in.CurrentPrinterType = W.Layout.PrinterType;
    in.CurrentProductType = W.Layout.ProductType;
    in.CurrentPaperSize = W.Layout.PaperSize;
    in.NewDesign = NewDesign;
    TLabelLayout chosen;
    if (!SelectTemplate(in, chosen))
        return false;
    W.Layout.Assign(chosen);
    W.SetLabelSizeFromInches(W.Layout.LabelShape, W.Layout.LabelHeight, W.Layout.LabelWidth);
    W.ShowArt->setEnabled(!W.Layout.ArtName.empty());
    // The check copies the enabled state set just before, so a stock without art ends up unchecked
    // and DoDrawArt runs with the button already settled.
    W.ShowArt->setChecked(W.ShowArt->isEnabled());
    W.DoDrawArt();
    if (!NewDesign)
        W.SetChangesMade(true);
    return true;
}

// The dialog edits a copy of the values. They go back into the working layout only when it is
// confirmed.
bool GetUserDefinedLayout(TMQMainScreen& W)
{
    TLayoutWorkingCopy& L = W.Layout;
    TUserLayoutValues v;
    v.LabelHeight = L.LabelHeight;
    v.LabelWidth = L.LabelWidth;
    v.NumberAcross = L.NumberAcross;
    v.NumberDown = L.NumberDown;
    v.TopMargin = L.TopMargin;
    v.LeftMargin = L.LeftMargin;
    v.HorizontalPitch = L.HorizontalPitch;
    v.VerticalPitch = L.VerticalPitch;
    v.PageWidth = L.PageWidth;
    v.PageHeight = L.PageHeight;
    // The dialog gets at most the first five characters of the paper size; a shorter or empty one
    // passes unchanged.
    v.PaperSize = L.PaperSize.substr(0, 5);
    v.LabelShape = L.LabelShape;
    if (!EditUserDefinedLayout(v, "User Defined Label Layout"))
        return false;
    L.LabelHeight = v.LabelHeight;
    L.LabelWidth = v.LabelWidth;
    L.NumberAcross = v.NumberAcross;
    L.NumberDown = v.NumberDown;
    L.TopMargin = v.TopMargin;
    L.LeftMargin = v.LeftMargin;
    L.HorizontalPitch = v.HorizontalPitch;
    L.VerticalPitch = v.VerticalPitch;
    L.PageWidth = v.PageWidth;
    L.PageHeight = v.PageHeight;
    L.PaperSize = v.PaperSize;
    L.LabelShape = v.LabelShape;
    L.TemplateName = "USER DEFINED";
    // What belonged to the former stock is cleared, so no printer type, product type, art or
    // gutter of it stays with the typed measurements. The empty art name goes with the disabled
    // button below.
    L.PrinterType.clear();
    L.ProductType.clear();
    L.ArtName.clear();
    L.HorizontalGutter = 0;
    L.VerticalGutter = 0;
    W.SetLabelSizeFromInches(L.LabelShape, L.LabelHeight, L.LabelWidth);
    W.ShowArt->setChecked(false);
    W.ShowArt->setEnabled(false);
    W.DoDrawArt();
    W.SetChangesMade(true);
    return true;
}

void mnuNewFromTemplateClick(TMQMainScreen& W)
{
    NewDesignCommand(W, [&W] { return GetLayoutFromTemplate(W, true); });
}

void mnuNewUserDefinedLayoutClick(TMQMainScreen& W)
{
    NewDesignCommand(W, [&W] { return GetUserDefinedLayout(W); });
}

void mnuChangeFromTemplateClick(TMQMainScreen& W)
{
    ChangeLayoutCommand(W, [&W] { return GetLayoutFromTemplate(W, false); });
}

void mnuChangeUserDefinedLayoutClick(TMQMainScreen& W)
{
    ChangeLayoutCommand(W, [&W] { return GetUserDefinedLayout(W); });
}

void InstallLayoutCommands()
{
    TMainScreenHooks& h = TMQMainScreen::Hooks();
    h.Commands["mnuNewFromTemplate"] = mnuNewFromTemplateClick;
    h.Commands["mnuNewUserDefinedLayout"] = mnuNewUserDefinedLayoutClick;
    h.Commands["mnuChangeFromTemplate"] = mnuChangeFromTemplateClick;
    h.Commands["mnuChangeUserDefinedLayout"] = mnuChangeUserDefinedLayoutClick;
}
