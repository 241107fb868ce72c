// Design-file commands of the main window: save at 100 %, open at the current zoom, failures,
// extension check, Save As names, recent files, restart and preferences.
#include "app/Mqfiles.h"

#include "app/Main.h"
#include "app/Splash.h"
#include "objects/text/Gplabel.h"
#include "platform/ansi.h"
#include "platform/application.h"
#include "platform/graphics.h"
#include "platform/inifile.h"
#include "platform/menus.h"
#include "platform/mrulist.h"
#include "platform/printers.h"
#include "platform/surfacehost.h"
#include "stock/Gfiler.h"
#include "stock/Prefs.h"
#include "support/mounts.h"
#include "support/windowfixture.h"
#include "surface/GHandle.h"
#include "surface/Gmqpanel.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

#include <optional>

namespace {

using Strings = std::vector<AnsiString>;

// A main window with the file commands installed, recorded message boxes, scripted file
// dialogs and a preferences file of its own.
class FileCommands : public TMainWindowTest {
protected:
    void SetUp() override
    {
        UseOwnFolder();
        DefaultAnswer = IDYES;
        Application->SetModalHandler([this](QDialog& d) {
            auto* dialog = qobject_cast<QFileDialog*>(&d);
            if (!dialog || Chosen.empty())
                return mrCancel;
            DialogTitles.push_back(dialog->windowTitle().toStdString());
            AcceptCaptions.push_back(dialog->labelText(QFileDialog::Accept).toStdString());
            if (auto* tree = dialog->findChild<QTreeView*>("treeView"))
                for (int c = 1; c < tree->header()->count(); ++c)
                    FittedColumns
                        += tree->header()->sectionResizeMode(c) == QHeaderView::ResizeToContents;
            Proposed = dialog->selectedFiles().value(0).toStdString();
            dialog->selectFile(AnsiToQString(Chosen));
            return mrOk;
        });
        InstallFileCommands();
    }
    TGPLabel* AddLabel(int L, int T, const char* Caption)
    {
        auto* l = new TGPLabel(W->Form());
        l->Loaded();
        l->SetParent(W->LabelPanel);
        l->SetName(W->LabelPanel->NewObjectName());
        l->SetCaption(Caption);
        l->SetBounds(L, T, 60, 20);
        W->LabelPanel->HookObject(l);
        return l;
    }

    // Picks the item of the panel's menu, as the user does: through the posted-message queue
    // and the error display.
    void ChooseFromPanelMenu(const AnsiString& Caption)
    {
        TPopupMenu::SetPopupHandler(
            [Caption](TPopupMenu& M, TPoint) { return FindItemByCaption(M, Caption); });
        W->LabelPanel->PanelMenu()->Popup(30, 30);
        Application->ProcessMessages();
        TPopupMenu::SetPopupHandler(nullptr);
    }

    AnsiString Chosen;
    AnsiString Proposed;
    Strings DialogTitles;
    Strings AcceptCaptions;
    int FittedColumns = 0;
};

TEST_F(FileCommands, SaveAtZoomStoresHundredPercentAndOpenShowsTheCurrentZoom)
{
    Start();
    AddLabel(20, 10, "one");
    AddLabel(40, 96 - 10 + 1, "below"); // top more than 10 pixels inside the bottom edge: gone
    W->LabelPanel->SetZoom(1.5f);
    ASSERT_EQ(W->LabelPanel->Objects(0)->Left(), 30);

    SaveLabelFile(*W, PathOf("z.mq"));
    EXPECT_EQ(W->LabelPanel->Zoom(), 1.5f);
    ASSERT_EQ(W->LabelPanel->ObjectCount(), 1);
    EXPECT_EQ(W->LabelPanel->Objects(0)->BoundsRect(), Bounds(30, 15, 90, 30));

    // The file holds 100 % positions.
    auto form = std::make_unique<TComponent>(nullptr);
    auto* panel = new TGMarquetelPanel(form.get());
    TLabelLayout layout;
    ASSERT_TRUE(TGLabelObjectFiler().ReadDesign(form.get(), panel, layout, PathOf("z.mq")));
    ASSERT_EQ(panel->ObjectCount(), 1);
    EXPECT_EQ(panel->Objects(0)->BoundsRect(), Bounds(20, 10, 60, 20));

    // Opened at 150 %, it shows at 150 % with the right sizes.
    W->OpenLabelFile(PathOf("z.mq"));
    ASSERT_EQ(W->LabelPanel->ObjectCount(), 1);
    EXPECT_EQ(W->LabelPanel->Objects(0)->BoundsRect(), Bounds(30, 15, 90, 30));
    EXPECT_EQ(W->LabelPanel->Objects(0)->Zoom, 1.5f);
    EXPECT_EQ(W->CurrentFileName, PathOf("z.mq"));
    EXPECT_FALSE(W->ChangesMade());
    EXPECT_FALSE(W->Loading);
}

TEST_F(FileCommands, DesignSavedAfterZoomingEqualsTheDesignSavedAtHundredPercent)
{
    Start();
    AddLabel(7, 3, "odd")->SetBounds(7, 3, 61, 19);
    AddLabel(33, 86, "just inside"); // the lowest top a save keeps
    AddLabel(243, 41, "right edge")->SetBounds(243, 41, 11, 13);
    Application->ProcessMessages();
    SaveLabelFile(*W, PathOf("a.mq"));
    auto bytes = [this](const char* Name) {
        QFile f(Dir.filePath(Name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    };
    const QByteArray atHundred = bytes("a.mq");
    ASSERT_FALSE(atHundred.isEmpty());

    const std::pair<const char*, std::vector<bool>> paths[] = {
        { "up.mq", { true, true, true, true, true } },
        { "down.mq", std::vector<bool>(10, false) }, // 150 % to 50 %
        { "mixed.mq", { true, true, false, true, true, true } }, // ends at 90 %
    };
    for (const auto& [name, steps] : paths) {
        for (bool up : steps)
            up ? W->ZoomSpinnerUpClick() : W->ZoomSpinnerDownClick();
        SaveLabelFile(*W, PathOf(name));
        EXPECT_EQ(bytes(name), atHundred) << name;
        EXPECT_EQ(W->LabelPanel->ObjectCount(), 3) << name;
    }
    // Back to 100 %: the panel is the default label's size again.
    W->ZoomSpinnerUpClick();
    ASSERT_EQ(W->ZoomCaption->text(), "100%");
    EXPECT_EQ(W->LabelPanel->Width(), 254);
    EXPECT_EQ(W->LabelPanel->Height(), 96);
}

TEST_F(FileCommands, DamagedFileGivesTheMessageAndTheDefaultLayout)
{
    Start();
    QFile f(Dir.filePath("bad.mq"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("\x01TPF0\x04TFoo\x01X\x00\x00\x00", 14));
    f.close();
    W->Layout.TemplateName = "Other";
    W->CurrentFileName = "/somewhere/else.mq";
    AddLabel(5, 5, "kept?");

    W->OpenLabelFile(PathOf("bad.mq"));
    EXPECT_EQ(Shown,
        Strings({ "Unable to open " + PathOf("bad.mq")
            + ". Possibly corrupted, posibly not a Marquetel file" }));
    EXPECT_EQ(W->LabelPanel->ObjectCount(), 0);
    EXPECT_EQ(W->Layout.TemplateName, "Avery 5160 Address");
    EXPECT_TRUE(W->CurrentFileName.empty());
    EXPECT_EQ(W->windowTitle(), "Marquetel");

    // A path that vanished takes the same road.
    Shown.clear();
    W->OpenLabelFile(PathOf("gone.mq"));
    EXPECT_EQ(Shown.size(), 1u);
}

// The removed objects stayed drawn behind the message until it was closed.
TEST_F(FileCommands, DamagedFileRepaintsThePanelBeforeTheMessage)
{
    Start();
    QFile f(Dir.filePath("bad.mq"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("\x01TPF0\x04TFoo\x01X\x00\x00\x00", 14));
    f.close();
    TGPLabel* l = AddLabel(5, 5, "ink");
    l->SetBackColor(0x000000);
    l->SetTransparent(false);
    W->LabelPanel->Repaint();
    Application->ProcessMessages();
    const QImage& store = *W->LabelPanel->Store();
    ASSERT_EQ(store.pixel(8, 8) & 0xFFFFFF, 0x000000u);

    std::optional<QRgb> shown;
    bool clean = false;
    Application->SetMessageBoxHandler([&](const AnsiString&, const AnsiString&, int) {
        shown = store.pixel(8, 8) & 0xFFFFFF;
        clean = W->LabelPanel->DirtyRegion().isEmpty();
        return IDOK;
    });
    W->OpenLabelFile(PathOf("bad.mq"));
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(*shown, 0xFFFFFFu);
    EXPECT_TRUE(clean);
}

TEST_F(FileCommands, DesignExtensionInAnyLetterCase)
{
    const std::pair<const char*, bool> rows[] = { { "/a/b.mq", true }, { "/a/b.MQ", true },
        { "/a/b.Mq", true }, { "/a/b.mqq", false }, { "/a.mq/b", false }, { "/a/mq", false } };
    for (const auto& [name, ok] : rows)
        EXPECT_EQ(IsDesignFileName(name), ok) << name;

    Start();
    Chosen = PathOf("x.mqq");
    QFile(AnsiToQString(Chosen)).open(QIODevice::WriteOnly);
    Open1Click(*W);
    EXPECT_EQ(DialogTitles, Strings({ "Open Label File" }));
    EXPECT_EQ(Shown, Strings({ "Must be a MQ (Marquetel) file" }));
}

TEST_F(FileCommands, SaveAsProposesNumberedNamesAddsTheExtensionAndRemembersTheFile)
{
    EXPECT_EQ(ProposedDesignName(Dir.path().toStdString() + "/"), "MQ0001.MQ");
    QFile(Dir.filePath("MQ0001.MQ")).open(QIODevice::WriteOnly);
    EXPECT_EQ(ProposedDesignName(Dir.path().toStdString() + "/"), "MQ0002.MQ");

    Start();
    mnuSaveClick(*W); // untitled
    EXPECT_EQ(Beeps, 1);

    AddLabel(10, 10, "saved");
    Chosen = PathOf("typed");
    mnuSaveAsClick(*W);
    EXPECT_EQ(W->CurrentFileName, PathOf("typed.MQ"));
    EXPECT_TRUE(QFile::exists(Dir.filePath("typed.MQ")));
    EXPECT_FALSE(W->ChangesMade());
    EXPECT_EQ(W->windowTitle(), "Marquetel - typed.MQ");
    EXPECT_EQ(TIniFile(PreferencesFileName()).ReadString("MRU", "F0", ""), PathOf("typed.MQ"));
    ASSERT_NE(FindItemByCaption(W->FileMenu, "&1 " + PathOf("typed.MQ")), nullptr);

    // Again: the proposal is the file's own name; answering No to the overwrite keeps the file.
    const qint64 size = QFileInfo(Dir.filePath("typed.MQ")).size();
    AddLabel(30, 30, "more");
    DefaultAnswer = IDNO;
    Chosen = PathOf("typed.MQ");
    mnuSaveAsClick(*W);
    EXPECT_TRUE(AnsiString(Proposed).ends_with("/typed.MQ"));
    EXPECT_EQ(Shown.size(), 1u);
    EXPECT_EQ(QFileInfo(Dir.filePath("typed.MQ")).size(), size);

    // A name with accented letters is proposed as it is spelt.
    const QString accented = Dir.filePath(QString::fromUtf8("Caf\u00e9.MQ"));
    W->CurrentFileName = QStringToAnsi(accented);
    Chosen = W->CurrentFileName;
    mnuSaveAsClick(*W);
    EXPECT_EQ(QString::fromStdString(Proposed), accented);
    EXPECT_TRUE(QFile::exists(accented));
}

TEST_F(FileCommands, FailingSaveShowsTheErrorAndKeepsTheChangedState)
{
    Start();
    W->CurrentFileName = PathOf("missing/folder/x.mq");
    AddLabel(10, 10, "x");
    W->SetChangesMade(true);
    mnuSaveClick(*W);
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0], "Cannot create file " + PathOf("missing/folder/x.mq"));
    EXPECT_TRUE(W->ChangesMade());

    // The save offered before Open or Exit fails the same way and keeps the changes pending.
    Shown.clear();
    W->CheckSaveNeeded();
    EXPECT_EQ(Shown,
        (Strings { "Save changes?", "Cannot create file " + PathOf("missing/folder/x.mq") }));
    EXPECT_TRUE(W->ChangesMade());
}

TEST_F(FileCommands, RestartReopensTheLastDesignAndListsTheRecentFiles)
{
    Start();
    AddLabel(10, 10, "again");
    Chosen = PathOf("last.MQ");
    mnuSaveAsClick(*W);
    W->FormClose();
    W.reset();

    Start();
    EXPECT_EQ(W->CurrentFileName, PathOf("last.MQ"));
    ASSERT_EQ(W->LabelPanel->ObjectCount(), 1);
    EXPECT_EQ(dynamic_cast<TGPLabel*>(W->LabelPanel->Objects(0))->Caption(), "again");
    ASSERT_NE(FindItemByCaption(W->FileMenu, "&1 " + PathOf("last.MQ")), nullptr);
    EXPECT_FALSE(W->ChangesMade());

    // A listed file that is gone: clicking it says so and takes it out of the menu.
    QFile::remove(Dir.filePath("last.MQ"));
    FindItemByCaption(W->FileMenu, "&1 " + PathOf("last.MQ"))->Click();
    Application->ProcessMessages();
    EXPECT_EQ(Shown, Strings({ PathOf("last.MQ") + " no longer exists" }));
    EXPECT_EQ(FindItemByCaption(W->FileMenu, "&1 " + PathOf("last.MQ")), nullptr);
}

TEST_F(FileCommands, DeleteAsksAndKeepsTheCurrentFileName)
{
    Start();
    W->CurrentFileName = PathOf("d.mq");
    QFile(Dir.filePath("d.mq")).open(QIODevice::WriteOnly);
    Chosen = PathOf("d.mq");
    DefaultAnswer = IDNO;
    Delete1Click(*W);
    EXPECT_TRUE(QFile::exists(Dir.filePath("d.mq")));
    DefaultAnswer = IDYES;
    Delete1Click(*W);
    EXPECT_FALSE(QFile::exists(Dir.filePath("d.mq")));
    EXPECT_EQ(
        Shown, Strings({ "Delete " + PathOf("d.mq") + "?", "Delete " + PathOf("d.mq") + "?" }));
    EXPECT_EQ(DialogTitles.back(), "Delete Label File");
    EXPECT_EQ(W->CurrentFileName, PathOf("d.mq"));
}

// The Delete dialog's button read "Open"; size and date columns were cut off ("522…tes").
TEST_F(FileCommands, FileDialogsNameTheirCommandAndFitTheirColumns)
{
    Start();
    QFile f(Dir.filePath("d.mq"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    Chosen = PathOf("d.mq");
    DefaultAnswer = IDNO;
    Delete1Click(*W);
    Open1Click(*W);
    mnuSaveAsClick(*W);
    EXPECT_EQ(AcceptCaptions, Strings({ "&Delete", "&Open", "&Save" }));
    EXPECT_EQ(FittedColumns, 3 * 3) << "size, type and date in all three dialogs";
}

TEST_F(FileCommands, DefaultFontAndPlacementAreKeptBetweenRuns)
{
    Start();
    EXPECT_EQ(W->LabelPanel->Font()->Name(), "Arial");
    EXPECT_EQ(W->LabelPanel->Font()->Size(), 10);
    TFont f;
    f.Assign(*W->LabelPanel->Font());
    f.SetName("Courier New");
    f.SetSize(14);
    f.SetStyle({ fsItalic });
    W->LabelPanel->SetFont(&f);
    W->showNormal();
    W->resize(700, 500);
    W->FormClose();
    W.reset();

    Start();
    EXPECT_EQ(W->LabelPanel->Font()->Name(), "Courier New");
    EXPECT_EQ(W->LabelPanel->Font()->Size(), 14);
    EXPECT_EQ(W->LabelPanel->Font()->Style(), TFontStyles({ fsItalic }));
    EXPECT_EQ(W->mnuDefaultFont->Caption(), "Default Font: Courier New, 14 pt , italic");
    EXPECT_EQ(W->Placement.Width, 700);
    EXPECT_EQ(W->Placement.Height, 500);
    EXPECT_FALSE(W->Placement.Centre);
    EXPECT_TRUE(W->Open1->Enabled());
    EXPECT_TRUE(W->Delete1->Enabled());
    EXPECT_TRUE(W->mnuSaveAs->Enabled());
}

// Errors from a key in the design area reach the error display, and the program goes on.
TEST_F(FileCommands, DamagedClipboardFileShowsTheErrorOnCtrlVAndTheWindowGoesOn)
{
    Application->SetTitle("Marquetel II");
    Start();
    TGPLabel* l = AddLabel(20, 10, "one");
    W->LabelPanel->SelectionHandle()->Select(l);
    QTest::keyClick(W->LabelPanelHost, Qt::Key_C, Qt::ControlModifier);
    QFile clip(Dir.filePath("Clipbrd.tmp"));
    ASSERT_TRUE(clip.open(QIODevice::ReadOnly));
    QByteArray bytes = clip.readAll();
    clip.close();
    ASSERT_TRUE(bytes.contains("TGPLabel"));
    bytes.replace("TGPLabel", "TGXLabel");
    ASSERT_TRUE(clip.open(QIODevice::WriteOnly | QIODevice::Truncate));
    clip.write(bytes);
    clip.close();

    Boxes.clear();
    Shown.clear();
    QTest::keyClick(W->LabelPanelHost, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(Shown, Strings { "Class TGXLabel not found." });
    EXPECT_EQ(Boxes[0].Caption, "Marquetel II");
    EXPECT_EQ(Boxes[0].Flags, MB_OK | MB_ICONERROR);
    EXPECT_EQ(W->LabelPanel->ObjectCount(), 1) << "nothing of the damaged file stays";

    // Still working: Delete removes the selected label.
    QTest::keyClick(W->LabelPanelHost, Qt::Key_Delete);
    EXPECT_EQ(W->LabelPanel->ObjectCount(), 0);
}

TEST_F(FileCommands, CutIntoAnUnwritableProgramFolderShowsTheErrorAndKeepsTheObject)
{
    // A file where the folder should be: nobody, not even root, can create files in it.
    QFile blocker(Dir.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const AnsiString folder = PathOf("blocker") + "/";
    SetProgramFolderOverride(folder);
    Start();
    TGPLabel* l = AddLabel(20, 10, "one");
    W->LabelPanel->SelectionHandle()->Select(l);
    Shown.clear();
    // The window's key preview and the focused selection handle both hand the press to the
    // panel; the failed cut keeps the selection, so the second try fails the same way.
    QTest::keyClick(W->LabelPanelHost, Qt::Key_X, Qt::ControlModifier);
    const AnsiString failed = "Cannot create file " + folder + "Clipbrd.tmp.";
    EXPECT_EQ(Shown, (Strings { failed, failed }));
    EXPECT_EQ(W->LabelPanel->ObjectCount(), 1) << "a cut that could not be written deletes nothing";
    // The menu's pick runs from the posted-message queue.
    Shown.clear();
    TPopupMenu::SetPopupHandler([](TPopupMenu& M, TPoint) { return FindItemByCaption(M, "Copy"); });
    W->LabelPanel->PanelMenu()->Popup(30, 30);
    Application->ProcessMessages();
    TPopupMenu::SetPopupHandler(nullptr);
    EXPECT_EQ(Shown, Strings { "Cannot create file " + folder + "Clipbrd.tmp." });
    W.reset();
}

// What saves killed half-way left beside the preferences, the clipboard file and the recent
// designs goes at start-up; files that only look alike stay.
TEST_F(FileCommands, StartUpRemovesWhatKilledSavesLeftAndNothingElse)
{
    ASSERT_TRUE(QDir(Dir.path()).mkpath("d") && QDir(Dir.path()).mkpath("e"));
    Start();
    AddLabel(10, 10, "kept");
    Chosen = PathOf("e/old.mq");
    mnuSaveAsClick(*W);
    Chosen = PathOf("d/last.mq");
    mnuSaveAsClick(*W);
    W->FormClose();
    W.reset();

    const QStringList stale = { "MQ2.INI.save00000001.tmp", "Clipbrd.tmp.save0000abcd.tmp",
        "d/last.mq.save12345678.tmp", "e/old.mq.save9abcdef0.tmp" };
    const QStringList alike = { "MQ2.INI.AbC123", "Clipbrd.tmp.bak", "d/last.mq.save1234567.tmp",
        "d/notes.mq.save12345678.tmp", "d/last.mq.SAVE12345678.tmp", "e/old.mq~" };
    for (const QString& name : stale + alike) {
        QFile f(Dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << name.toStdString();
        f.write("left behind");
    }
    Start();
    EXPECT_EQ(W->CurrentFileName, PathOf("d/last.mq"));
    for (const QString& name : stale)
        EXPECT_FALSE(QFile::exists(Dir.filePath(name))) << name.toStdString();
    for (const QString& name : alike)
        EXPECT_TRUE(QFile::exists(Dir.filePath(name))) << name.toStdString();
}

// A program folder on a full file system (a 64 KB tmpfs of the test's own, root only): the
// save, the copy and the preferences each say so, and every file keeps what it held.
TEST_F(FileCommands, AFullFileSystemFailsTheSaveTheCopyAndThePreferencesWithAMessage)
{
    TScratchMount mount;
    const QString folder = Dir.filePath("full");
    if (const std::string why = mount.MountTmpfs(folder, "64k"); !why.empty())
        GTEST_SKIP() << "saving to a full file system not tested: " << why;
    SetProgramFolderOverride(folder.toStdString() + "/");
    Start();
    TGPLabel* l = AddLabel(20, 10, "first");
    const AnsiString design = (folder + "/design.mq").toStdString();
    Chosen = design;
    mnuSaveAsClick(*W);
    W->LabelPanel->SelectionHandle()->Select(l);
    ChooseFromPanelMenu("Copy");
    ASSERT_TRUE(Shown.empty()) << Shown.front();
    auto bytes = [&](const char* Name) {
        QFile f(QDir(folder).filePath(Name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    };
    const QByteArray saved = bytes("design.mq"), clip = bytes("Clipbrd.tmp"),
                     prefs = bytes("MQ2.INI");
    ASSERT_TRUE(saved.contains("first") && clip.contains("first") && prefs.contains("design.mq"));

    TScratchMount::FillUp(folder);
    AddLabel(40, 40, "second")->SetCaption(AnsiString(2000, 'x'));
    W->SetChangesMade(true);
    W->mnuSave->Click();
    Application->ProcessMessages();
    EXPECT_EQ(Shown, Strings { "Cannot write file " + design + ": No space left on device" });
    EXPECT_TRUE(W->ChangesMade());

    Shown.clear();
    W->LabelPanel->SelectAllClick(nullptr);
    ChooseFromPanelMenu("Copy");
    W->mnuDefaultFontClick();
    const AnsiString full = ": No space left on device.";
    EXPECT_EQ(Shown,
        (Strings { "Cannot write file " + folder.toStdString() + "/Clipbrd.tmp" + full,
            "Cannot write file " + folder.toStdString() + "/MQ2.INI" + full }));
    EXPECT_EQ(bytes("design.mq"), saved);
    EXPECT_EQ(bytes("Clipbrd.tmp"), clip);
    EXPECT_EQ(bytes("MQ2.INI"), prefs);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name),
        (QStringList { "Clipbrd.tmp", "MQ2.INI", "design.mq", "filler" }));
    W.reset();
}

// A program folder nobody may write into (a read-only mount for root, whom permissions do not
// stop; mode 0555 otherwise): the program starts with its preferences, the clipboard, the
// preferences and a delete fail with a message, and the design is saved elsewhere.
TEST_F(FileCommands, AReadOnlyProgramFolderFailsThePreferencesAndClipboardAndSavesElsewhere)
{
    TScratchMount mount;
    const QString folder = Dir.filePath("program");
    if (TScratchMount::IsRoot()) {
        if (const std::string why = mount.MountTmpfs(folder, "64k"); !why.empty())
            GTEST_SKIP() << "read-only program folder not tested: " << why;
    } else {
        ASSERT_TRUE(QDir(Dir.path()).mkdir("program"));
    }
    const AnsiString program = folder.toStdString() + "/";
    const QByteArray prefs = "[Default Font]\nName=Courier New\nSize=14\n";
    const QByteArray stale = "left by a killed save";
    for (const auto& [name, content] :
        { std::pair { "MQ2.INI", prefs }, std::pair { "MQ2.INI.save00000001.tmp", stale },
            std::pair { "old.mq", stale } }) {
        QFile f(QDir(folder).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    ASSERT_EQ(mount.MakeReadOnly(folder), "");
    SetProgramFolderOverride(program);

    Start();
    EXPECT_EQ(W->LabelPanel->Font()->Name(), "Courier New");
    EXPECT_TRUE(Shown.empty()) << "a stale file that cannot be removed is no error";
    TGPLabel* l = AddLabel(20, 10, "one");
    W->LabelPanel->SelectionHandle()->Select(l);
    ChooseFromPanelMenu("Copy");
    W->mnuDefaultFontClick();
    const AnsiString cannot = "Cannot create file " + program;
    EXPECT_EQ(Shown, (Strings { cannot + "Clipbrd.tmp.", cannot + "MQ2.INI." }));

    // Saved elsewhere: the design is there and opens; only the recent-files list is not kept.
    Shown.clear();
    Chosen = PathOf("elsewhere.mq");
    mnuSaveAsClick(*W);
    EXPECT_EQ(Shown, Strings { cannot + "MQ2.INI." });
    EXPECT_EQ(W->CurrentFileName, PathOf("elsewhere.mq"));
    EXPECT_FALSE(W->ChangesMade());
    W->OpenLabelFile(PathOf("elsewhere.mq"));
    ASSERT_EQ(W->LabelPanel->ObjectCount(), 1);
    EXPECT_EQ(dynamic_cast<TGPLabel*>(W->LabelPanel->Objects(0))->Caption(), "one");

    // A design there cannot be deleted: said, not passed over.
    Shown.clear();
    Chosen = program + "old.mq";
    Delete1Click(*W);
    EXPECT_EQ(Shown,
        (Strings { "Delete " + program + "old.mq?", "Cannot delete file " + program + "old.mq" }));
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath("old.mq")));

    Shown.clear();
    W->FormClose();
    W.reset();
    EXPECT_EQ(Shown, Strings { cannot + "MQ2.INI." });
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name),
        (QStringList { "MQ2.INI", "MQ2.INI.save00000001.tmp", "old.mq" }));
    QFile f(QDir(folder).filePath("MQ2.INI"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), prefs);
}

TEST_F(FileCommands, AKeyWithNothingFocusedReachesThePanelOnce)
{
    Start();
    TGPLabel* l = AddLabel(20, 10, "one");
    W->LabelPanel->SelectionHandle()->Select(l);
    QTest::keyClick(W->LabelPanelHost, Qt::Key_C, Qt::ControlModifier);
    // Nothing selected: the hidden handle takes no keys, only the window's key preview does.
    W->LabelPanel->SelectionHandle()->ClearSelection();
    // Every tick a second later: the one-second rule would let a second delivery paste again.
    uint32_t now = 10000;
    SetTickSource([&] { return now += 2000; });
    QTest::keyClick(W->LabelPanelHost, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(W->LabelPanel->ObjectCount(), 2);
}

} // namespace
