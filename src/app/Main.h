// Main: the main window TMQMainScreen with its menus, tool bar, zoom, read-out and change tracking.
#pragma once

#include "platform/component.h"
#include "platform/controls.h"
#include "platform/types.h"
#include "stock/Labellay.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;
class SurfaceHost;
class TGMarquetelPanel;
class TMainMenu;
class TMenuItem;
class TDesignUndo;
class TObjectFiling;
class TMQMainScreen;
class TSplashform;
class TWhatsThisHelp;

// The up/down arrow pair of the tool bar.
class TSpinButton : public QWidget {
    Q_OBJECT
public:
    explicit TSpinButton(QWidget* Parent = nullptr);
    QToolButton* UpButton = nullptr;
    QToolButton* DownButton = nullptr;
    std::function<void()> OnUpClick;
    std::function<void()> OnDownClick;
};

// Work that belongs to other units of the program (preferences, design files, printing, the
// layout pickers); each unit installs its part before the window is created. A menu command
// without an entry in Commands stays disabled.
struct TMainScreenHooks {
    std::function<void(TMQMainScreen&)> LoadPreferences;
    std::function<void(TMQMainScreen&)> SavePreferences;
    // FormCreate step 8: the recent-files list; FormActivate step 4: open the most recent file
    // when it still exists.
    std::function<void(TMQMainScreen&)> CreateRecentFiles;
    std::function<void(TMQMainScreen&)> OpenMostRecentFile;
    std::function<void(TMQMainScreen&, const AnsiString& FileName)> OpenLabelFile;
    // True when the file was written; a failure has been shown to the user.
    std::function<bool(TMQMainScreen&, const AnsiString& FileName)> SaveLabelFile;
    // The menu commands, by the name of the menu item that runs them ("Open1", "mnuSave",
    // "mnuPrint", ...): one loop in the window gives every command item its dispatch and
    // enables it when its command is here.
    std::map<AnsiString, std::function<void(TMQMainScreen&)>> Commands;
};

// Window state, size and position as the preferences keep them.
struct TWindowPlacement {
    int State = 0; // 0 normal, 2 maximised
    int Width = 610;
    int Height = 450;
    int Top = 0;
    int Left = 0;
    bool Centre = true;
};

// The program's one main window: it owns the design panel LabelPanel, the current layout, the
// current file name and the changed flag.
class TMQMainScreen : public QMainWindow {
    Q_OBJECT
public:
    // Runs FormCreate; FormActivate follows on the first activation.
    explicit TMQMainScreen(QWidget* Parent = nullptr);
    ~TMQMainScreen() override;

    static TMainScreenHooks& Hooks();

    // Owner of the panel and of the label objects (names are unique among its components).
    TComponent* Form() const { return FForm.get(); }

    // The splash window shown during start-up; freed at the end of the first activation.
    void SetSplash(TSplashform* Splash);
    // A design named on the command line: opened at start-up instead of the most recent one.
    void SetStartFile(const AnsiString& FileName) { FStartFile = FileName; }
    TSplashform* Splash() const { return FSplash.data(); }
    // Undo and Redo of the design.
    TDesignUndo& Undo() const { return *FUndo; }

    // State.
    bool Loading = false;
    bool ChangesMade() const { return FChangesMade; }
    AnsiString CurrentFileName;
    AnsiString LastShapeCode;
    TLayoutWorkingCopy Layout;
    TWindowPlacement Placement;

    // Start-up and shutdown.
    void FormCreate();
    void FormActivate();
    void FormClose();

    // Change tracking.
    void SetChangesMade(bool Value);
    void SetButtons();
    // Offers to save pending changes. False when the user asked to save and the design was not
    // saved (Save As cancelled, or the save failed): the caller's command is then cancelled.
    bool CheckSaveNeeded();
    void LabelPanelChangeEvent(TComponent* Sender);
    void LabelPanelDroppedObjectEvent(TComponent* Sender, const TRect& r);
    void LabelPanelMouseMove(TComponent* Sender, TShiftState Shift, int X, int Y);

    // Layout.
    void LoadDefaultTemplateValues();
    void SetLabelSizeFromInches(const AnsiString& Shape, Double Height, Double Width);
    // TemplateType shows the layout's name.
    void UpdateTemplateCaption();

    // Keys, as the window sees them before the focused control.
    void FormKeyDown(TComponent* Sender, uint16_t& Key, TShiftState Shift);
    void FormKeyUp(TComponent* Sender, uint16_t& Key, TShiftState Shift);

    void ZoomSpinnerUpClick();
    void ZoomSpinnerDownClick();

    // Tools and toggles.
    void PointerButtonClick();
    void DrawLabelButtonClick();
    void DrawMLTextButtonClick();
    void DrawCounterbuttonClick();
    void DrawSymbolbuttonClick();
    void DrawRectangleButtonClick();
    void DrawEllipsebuttonClick();
    void DrawRoundRectButtonClick();
    void DrawLinebuttonClick();
    void DrawImageButtonClick();
    void DrawSupershapeClick();
    void DrawBarcodeButtonClick();
    void ShowGridClick();
    void SnapToGridClick();

    // Default font and art.
    void SetDefaultFontCaption();
    void mnuDefaultFontClick();
    void SetArtButton();
    void DoDrawArt();
    void ShowArtClick();

    // Commands.
    void SaveButtonClick();
    void CancelButtonClick();
    void CloseButtonClick();
    void Exit1Click();
    void PrintNowClick();
    void PrinterFineTuning1Click();
    void HelpbuttonClick();
    void MouseHelpButtonClick();
    void WhatsthisClick();
    void Contents1Click();
    void About1Click();
    // Commands whose work other units install through Hooks().Commands; each runs its item's
    // command through RunCommand.
    void RunCommand(TMenuItem* Item);
    void mnuSaveClick();
    void mnuSaveAsClick();
    void mnuPrintClick();
    void Open1Click();
    void Delete1Click();
    void mnuNewFromTemplateClick();
    void mnuNewUserDefinedLayoutClick();
    void mnuChangeFromTemplateClick();
    void mnuChangeUserDefinedLayoutClick();
    void OpenLabelFile(const AnsiString& FileName);
    bool SaveLabelFile(const AnsiString& FileName);
    void LoadPreferences();
    void SavePreferences();

    // Controls (object names are these names).
    TGMarquetelPanel* LabelPanel = nullptr;
    SurfaceHost* LabelPanelHost = nullptr;
    QWidget* Panel4 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* TemplateType = nullptr;
    QLabel* CoordinateLeft = nullptr;
    QLabel* CoordinateTop = nullptr;
    QWidget* Panel2 = nullptr;
    QButtonGroup* ToolGroup = nullptr;
    QToolButton* Pointerbutton = nullptr;
    QToolButton* DrawLabelButton = nullptr;
    QToolButton* DrawMLTextButton = nullptr;
    QToolButton* DrawCounterbutton = nullptr;
    QToolButton* DrawSymbolButton = nullptr;
    QToolButton* DrawRectanglebutton = nullptr;
    QToolButton* DrawEllipseButton = nullptr;
    QToolButton* DrawRoundrectbutton = nullptr;
    QToolButton* DrawLinebutton = nullptr;
    QToolButton* DrawImageButton = nullptr;
    QToolButton* DrawSupershape = nullptr;
    QToolButton* DrawBarcodeButton = nullptr;
    TSpinButton* ZoomSpinner = nullptr;
    QLabel* ZoomCaption = nullptr;
    QToolButton* ShowGrid = nullptr;
    QToolButton* SnapToGrid = nullptr;
    QToolButton* ShowArt = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
    QWidget* Panel1 = nullptr;
    QPushButton* SaveButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* PrintNow = nullptr;
    QPushButton* Helpbutton = nullptr;
    QPushButton* MouseHelpButton = nullptr;
    QPushButton* CloseButton = nullptr;
    TWhatsThisHelp* ODSHelp1 = nullptr;

    // Main menu (a model; the menu bar is built from it).
    TMainMenu* MainMenu1 = nullptr;
    TMenuItem* FileMenu = nullptr;
    TMenuItem* New1 = nullptr;
    TMenuItem* mnuNewFromTemplate = nullptr;
    TMenuItem* mnuNewUserDefinedLayout = nullptr;
    TMenuItem* Open1 = nullptr;
    TMenuItem* Delete1 = nullptr;
    TMenuItem* mnuSave = nullptr;
    TMenuItem* mnuSaveAs = nullptr;
    TMenuItem* mnuPrint = nullptr;
    TMenuItem* PrinterFineTuning1 = nullptr;
    TMenuItem* Exit1 = nullptr;
    TMenuItem* Edit1 = nullptr;
    TMenuItem* mnuUndo = nullptr;
    TMenuItem* mnuRedo = nullptr;
    TMenuItem* mnuDefaultFont = nullptr;
    TMenuItem* ChangeLabelLayout1 = nullptr;
    TMenuItem* mnuChangeFromTemplate = nullptr;
    TMenuItem* mnuChangeUserDefinedLayout = nullptr;
    TMenuItem* Help1 = nullptr;
    TMenuItem* Contents1 = nullptr;
    TMenuItem* About1 = nullptr;

protected:
    void changeEvent(QEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void BuildTopBar(QWidget* Parent);
    void BuildToolBar(QWidget* Parent);
    void BuildWorkArea(QWidget* Parent);
    void BuildBottomBar(QWidget* Parent);
    void BuildMenus();
    void BuildWhatsThis();
    void ApplyPlacement();
    void ZoomStep(bool Up);
    void SetTool(int State);

    // The panel's way to the design-file unit; outlives the panel (declared before FForm).
    std::unique_ptr<TObjectFiling> FObjectFiling;
    std::unique_ptr<TComponent> FForm;
    std::unique_ptr<TDesignUndo> FUndo;
    QPointer<TSplashform> FSplash;
    AnsiString FStartFile;
    bool FChangesMade = false;
    bool FActivated = false;
    // A close requested by CloseButtonClick has already offered to save.
    bool FClosingFromExit = false;
    bool FClosed = false;
    QWidget* FScrollContents = nullptr;
    const void* FLastKeyEvent = nullptr;
    QPointer<QWidget> FLastKeyWidget;
    quint64 FLastKeyTime = 0;
};
