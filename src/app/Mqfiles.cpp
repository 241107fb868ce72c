// Mqfiles: Open, Save, Save As, Delete, recent files and preferences of the main window.
#include "app/Mqfiles.h"

#include "app/Main.h"
#include "app/Splash.h"
#include "platform/ansi.h"
#include "platform/application.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/inifile.h"
#include "platform/mrulist.h"
#include "platform/surfacehost.h"
#include "stock/Gfiler.h"
#include "stock/Prefs.h"
#include "surface/GGraphc.h"
#include "surface/GHandle.h"
#include "surface/Gmqpanel.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>

namespace {

// The extension in every letter case: file names are case-sensitive here, the stored designs'
// extensions are not.
QString DesignPatterns() { return QStringLiteral("*.MQ *.mq *.Mq *.mQ"); }

// Runs a file dialog through the modal seam; false when cancelled or the name cannot be stored
// as a system string.
bool RunFileDialog(QFileDialog& Dialog, AnsiString& FileName)
{
    Dialog.setOption(QFileDialog::DontUseNativeDialog);
    Dialog.setDirectory(AnsiToQString(ProgramFolder()));
    // Size, type and date columns as wide as what they show ("522 bytes" was cut short).
    if (auto* details = Dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = details->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(QHeaderView::ResizeToContents);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        header->setMinimumSectionSize(60);
        Dialog.resize(std::max(Dialog.width(), 680), Dialog.height());
    }
    if (Application->RunModal(Dialog) != mrOk)
        return false;
    const QStringList files = Dialog.selectedFiles();
    if (files.isEmpty() || files.front().isEmpty())
        return false;
    bool lossy = false;
    FileName = QStringToAnsi(files.front(), &lossy);
    if (lossy) {
        Inform(FileName + " cannot be used: its name holds characters the program cannot store");
        return false;
    }
    return true;
}

bool ChooseExistingFile(
    TMQMainScreen& W, const char* Title, const char* AcceptCaption, AnsiString& FileName)
{
    QFileDialog dialog(&W, QString::fromLatin1(Title));
    dialog.setObjectName(QStringLiteral("OpenDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setLabelText(QFileDialog::Accept, QString::fromLatin1(AcceptCaption));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QStringLiteral("Marquetel File (%1)").arg(DesignPatterns()));
    return RunFileDialog(dialog, FileName);
}

// The platform's display of an error that ends a command.
void ShowError(const std::exception& E)
{
    Application->ShowMessageBox(E.what(), "Error", MB_OK | MB_ICONERROR);
}

bool SaveOrShow(TMQMainScreen& W, const AnsiString& FileName)
{
    try {
        SaveLabelFile(W, FileName);
        return true;
    } catch (const std::exception& e) {
        ShowError(e);
        return false;
    }
}

// A preferences file that cannot be written is told, and the command that stored it stands.
void StoreRecentFile(TMQMainScreen& W, const AnsiString& FileName)
{
    if (TMRUFileList* mru = MRUListOf(W)) {
        mru->AddItem(FileName);
        try {
            mru->SaveAutoSaveFile();
        } catch (const std::exception& e) {
            Application->ShowException(e);
        }
    }
}

void CreateRecentFiles(TMQMainScreen& W)
{
    auto* mru = new TMRUFileList(W.Form());
    mru->SetName("MRUList");
    mru->SetFileMenu(W.FileMenu);
    mru->RemoveOnClick = true;
    mru->SetMaximum(5);
    mru->OnMRUItemClick = [&W](TComponent*, const AnsiString& FileName) {
        W.CheckSaveNeeded();
        if (FileExists(FileName))
            W.OpenLabelFile(FileName);
        else
            Inform(FileName + " no longer exists");
    };
    mru->AutoSaveName = PreferencesFileName();
    mru->AutoSaveKey = "MRU";
    mru->AutoSave = false;
    mru->LoadAutoSaveFile();
    // Saves of these designs that a crash cut short may have left their temporaries beside them.
    for (const AnsiString& path : mru->Items())
        RemoveStaleSaves(path);
}

void OpenMostRecentFile(TMQMainScreen& W)
{
    TMRUFileList* mru = MRUListOf(W);
    if (!mru || mru->Items().empty())
        return;
    const AnsiString newest = mru->Items().front();
    if (FileExists(newest))
        W.OpenLabelFile(newest);
}

} // namespace

TMRUFileList* MRUListOf(const TMQMainScreen& W)
{
    return dynamic_cast<TMRUFileList*>(W.Form()->FindComponent("MRUList"));
}

bool IsDesignFileName(const AnsiString& FileName)
{
    const size_t slash = FileName.find_last_of("/\\:");
    const size_t dot = FileName.find_last_of('.');
    if (dot == AnsiString::npos || (slash != AnsiString::npos && dot < slash))
        return false;
    AnsiString ext = FileName.substr(dot);
    for (char& c : ext)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return ext == ".MQ";
}

AnsiString ProposedDesignName(const AnsiString& Folder)
{
    for (int n = 10001; n <= 19999; ++n) {
        const AnsiString name = "MQ" + std::to_string(n).substr(1, 4) + ".MQ";
        if (!QFileInfo::exists(AnsiToQString(Folder + name)))
            return name;
    }
    return "MQ9999.MQ";
}

void OpenLabelFile(TMQMainScreen& W, const AnsiString& FileName)
{
    TGMarquetelPanel* panel = W.LabelPanel;
    W.Loading = true;
    panel->ClearObjects();
    panel->SelectionHandle()->SetLeft(panel->Width() + 1);
    try {
        panel->ClearObjects();
        TLabelLayout layout;
        // A file that vanished since it was checked is a failed open, not an unset layout.
        if (!TGLabelObjectFiler().ReadDesign(W.Form(), panel, layout, FileName))
            throw EFOpenError(Format("Cannot open file %s", FileName));
        W.Layout.Assign(layout);
        W.SetLabelSizeFromInches(W.Layout.LabelShape, W.Layout.LabelHeight, W.Layout.LabelWidth);
        // Stored positions are 100 % positions: scale them to the panel's zoom before the hook
        // hands every object the panel's zoom value.
        for (int i = 0; i < panel->ObjectCount(); ++i)
            panel->Objects(i)->SetZoom(panel->Zoom());
        panel->HookAllObjects();
        W.CurrentFileName = FileName;
        StoreRecentFile(W, FileName);
    } catch (const std::exception&) {
        panel->ClearObjects();
        W.LoadDefaultTemplateValues();
        // The label shown is the default layout's too, or the next save writes a layout the
        // user never saw.
        W.SetLabelSizeFromInches(W.Layout.LabelShape, W.Layout.LabelHeight, W.Layout.LabelWidth);
        W.CurrentFileName.clear();
        // The objects already removed must not stay on the screen behind the message.
        panel->Repaint();
        if (W.LabelPanelHost)
            W.LabelPanelHost->repaint();
        Inform("Unable to open " + FileName + ". Possibly corrupted, posibly not a Marquetel file");
    }
    W.SetChangesMade(false);
    Application->ProcessMessages();
    W.Loading = false;
    W.SetButtons();
    panel->Repaint();
    W.UpdateTemplateCaption();
    W.SetArtButton();
    W.ShowArt->setChecked(W.ShowArt->isEnabled());
    W.DoDrawArt();
}

void SaveLabelFile(TMQMainScreen& W, const AnsiString& FileName)
{
    TGMarquetelPanel* panel = W.LabelPanel;
    const Single zoom = panel->Zoom();
    if (zoom != 1.0f)
        panel->SetZoom(1.0f);
    try {
        panel->RemoveObjectsOutside();
        TGLabelObjectFiler().WriteDesign(panel, FileName, W.Layout.ToLayout());
    } catch (...) {
        if (zoom != 1.0f)
            panel->SetZoom(zoom);
        throw;
    }
    if (zoom != 1.0f)
        panel->SetZoom(zoom);
    Application->ProcessMessages();
}

void mnuSaveClick(TMQMainScreen& W)
{
    W.LabelPanel->RemoveObjectsOutside();
    if (W.CurrentFileName.empty()) {
        Application->Beep();
        return;
    }
    if (SaveOrShow(W, W.CurrentFileName))
        W.SetChangesMade(false);
}

void mnuSaveAsClick(TMQMainScreen& W)
{
    W.LabelPanel->RemoveObjectsOutside();
    QFileDialog dialog(&W, QStringLiteral("Save As"));
    dialog.setObjectName(QStringLiteral("SaveDialog1"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("MQ File (%1)").arg(DesignPatterns()));
    dialog.setDefaultSuffix(QStringLiteral("MQ"));
    // Asked below through the message-box seam.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    const QString proposed = W.CurrentFileName.empty()
        ? AnsiToQString(ProposedDesignName(ProgramFolder()))
        : QFileInfo(AnsiToQString(W.CurrentFileName)).fileName();
    dialog.selectFile(proposed);

    AnsiString path;
    if (RunFileDialog(dialog, path)) {
        if (QFileInfo(AnsiToQString(path)).suffix().isEmpty())
            path += ".MQ";
        const bool overwrite = !FileExists(path)
            || Application->ShowMessageBox(path + " already exists.\nDo you want to replace it?",
                   "Confirm Save As", MB_YESNO | MB_ICONWARNING)
                == IDYES;
        if (overwrite) {
            W.CurrentFileName = path;
            if (SaveOrShow(W, path)) {
                W.SetChangesMade(false);
                StoreRecentFile(W, path);
            }
        }
    }
    W.SetButtons();
}

void Open1Click(TMQMainScreen& W)
{
    W.CheckSaveNeeded();
    AnsiString path;
    if (!ChooseExistingFile(W, "Open Label File", "&Open", path))
        return;
    if (!IsDesignFileName(path)) {
        Inform("Must be a MQ (Marquetel) file");
        return;
    }
    W.OpenLabelFile(path);
}

void Delete1Click(TMQMainScreen& W)
{
    AnsiString path;
    if (!ChooseExistingFile(W, "Delete Label File", "&Delete", path))
        return;
    if (!IsDesignFileName(path)) {
        Inform("Must be a MQ (Marquetel) file");
        return;
    }
    // A file in a folder that cannot be written stays: that is said, not passed over.
    if (Confirm("Delete " + path + "?", "CONFIRM") && !QFile::remove(AnsiToQString(path)))
        Application->ShowMessageBox("Cannot delete file " + path, "Error", MB_OK | MB_ICONERROR);
}

void LoadMainPreferences(TMQMainScreen& W)
{
    TIniFile(PreferencesFileName()).RemoveStaleSaves();
    RemoveStaleSaves(W.LabelPanel->ClipboardFile());
    TFormPos pos;
    LoadPreferences(PreferencesFileName(), *W.LabelPanel->Font(), pos);
    W.Placement.State = pos.LFS == 2 ? 2 : 0;
    W.Placement.Width = pos.LFW;
    W.Placement.Height = pos.LFH;
    W.Placement.Top = pos.LFT;
    W.Placement.Left = pos.LFL;
    W.Placement.Centre = pos.DC;
}

void SaveMainPreferences(TMQMainScreen& W)
{
    const TFormShowState state = W.isMinimized() ? TFormShowState::Minimized
        : W.isMaximized()                        ? TFormShowState::Maximized
                                                 : TFormShowState::Normal;
    try {
        SavePreferences(PreferencesFileName(), *W.LabelPanel->Font(), state, W.width(), W.height(),
            W.y(), W.x());
    } catch (const std::exception& e) {
        Application->ShowException(e);
    }
}

void InstallFileCommands()
{
    TMainScreenHooks& h = TMQMainScreen::Hooks();
    h.LoadPreferences = LoadMainPreferences;
    h.SavePreferences = SaveMainPreferences;
    h.CreateRecentFiles = CreateRecentFiles;
    h.OpenMostRecentFile = OpenMostRecentFile;
    h.OpenLabelFile = OpenLabelFile;
    // Reached from the window's own save question too: a failing save is shown there as well.
    h.SaveLabelFile
        = [](TMQMainScreen& W, const AnsiString& FileName) { return SaveOrShow(W, FileName); };
    h.Commands["Open1"] = Open1Click;
    h.Commands["Delete1"] = Delete1Click;
    h.Commands["mnuSave"] = mnuSaveClick;
    h.Commands["mnuSaveAs"] = mnuSaveAsClick;
}
