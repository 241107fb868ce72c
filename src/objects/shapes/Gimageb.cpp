// TGImageBrowser: drives, folders, picture files and a preview for choosing clip art.
#include "objects/shapes/Gimageb.h"

#include "platform/ansi.h"
#include "platform/application.h"
#include "platform/dialogbar.h"
#include "platform/graphics.h"
#include "platform/metafile.h"
#include "platform/whatsthis.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStorageInfo>
#include <QToolButton>
#include <QTreeView>

#include <exception>
#include <memory>

namespace {

// The file mask: the two formats of clip art, and the usual logo formats (read as bitmaps).
bool IsPictureFile(const QString& Name)
{
    // Only the end of the name is compared, so "LOGO.BMP" passes; whether the contents can be read
    // shows when the file is loaded.
    static const char* const Extensions[]
        = { ".bmp", ".wmf", ".emf", ".png", ".jpg", ".jpeg", ".gif" };
    for (const char* ext : Extensions)
        if (Name.endsWith(QLatin1String(ext), Qt::CaseInsensitive))
            return true;
    return false;
}

// The picture view of the preview: stretched into its box, at its own size, or sized to it.
class TImageView : public QWidget {
public:
    explicit TImageView(QWidget* Parent)
        : QWidget(Parent)
    {
    }

    // Picture and Stretch are plain fields that trigger no repaint here; whoever changes them must
    // call update, as FitImage does.
    TPicture Picture;
    bool Stretch = false;

protected:
    void paintEvent(QPaintEvent*) override
    {
        Guarded([this] {
            QPainter p(this);
            // White goes down first, so an empty picture, or one smaller than the view, leaves
            // white around it.
            p.fillRect(rect(), Qt::white);
            const TGraphic* g = Picture.Graphic();
            if (!g || g->Empty())
                return;
            // Without Stretch the picture keeps its own size from the top left corner, and the
            // widget's edges cut off what does not fit.
            const QRectF target = Stretch ? QRectF(rect()) : QRectF(0, 0, g->Width(), g->Height());
            p.setRenderHint(QPainter::Antialiasing);
            if (const auto* bmp = dynamic_cast<const TBitmap*>(g))
                p.drawImage(target, bmp->Image());
            else if (const auto* mf = dynamic_cast<const TMetafile*>(g))
                mf->Play(p, target);
        });
    }
};

// The dialog works as a chain: SetDirectory fills the file list, a selection there loads the
// preview, and FitImage sizes and repaints it. The members are public because BrowseClipArt sets
// the dialog up and reads the result from them.
class TGImageBrowser : public QDialog {
public:
    // Builds and connects the widgets but lists no folder, so SetDirectory and SetOptions must be
    // called before the dialog is shown.
    TGImageBrowser()
    {
        setObjectName("GImageBrowser");
        setWindowTitle("Load Image File (BMP/WMF)");
        // Customised hints with only the title bar requested leave the window without a close
        // button.
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        QFont f("Arial");
        f.setPointSize(8);
        f.setBold(true);
        setFont(f);
        setFixedSize(534, 286);

        DriveComboBox1 = new QComboBox(this);
        DriveComboBox1->setObjectName("DriveComboBox1");
        DriveComboBox1->setGeometry(8, 8, 140, 22);
        // This platform's "drives": the root, the home folder and the mounted volumes.
        QStringList drives { QDir::rootPath(), QDir::homePath() };
        // Volumes that are not ready are left out, and the contains test keeps the one mounted at
        // the root from being listed twice.
        for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
            if (volume.isValid() && volume.isReady() && !drives.contains(volume.rootPath()))
                drives << volume.rootPath();
        DriveComboBox1->addItems(drives);

        Folders = new QFileSystemModel(this);
        Folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
        // Starts the model's reading, which goes on in the background and reports each folder
        // through directoryLoaded.
        Folders->setRootPath(QDir::rootPath());
        DirectoryListBox1 = new QTreeView(this);
        DirectoryListBox1->setObjectName("DirectoryListBox1");
        DirectoryListBox1->setGeometry(8, 34, 140, 200);
        DirectoryListBox1->setModel(Folders);
        // Column 0, the name, stays; the model's other columns are hidden.
        for (int column = 1; column < Folders->columnCount(); ++column)
            DirectoryListBox1->hideColumn(column);
        DirectoryListBox1->header()->hide();

        FileListBox1 = new QListWidget(this);
        FileListBox1->setObjectName("FileListBox1");
        FileListBox1->setGeometry(154, 8, 134, 162);

        GroupBox1 = new QGroupBox(" Options ", this);
        GroupBox1->setObjectName("GroupBox1");
        GroupBox1->setGeometry(154, 176, 134, 58);
        CBStretch = new QCheckBox("Stretch", GroupBox1);
        CBStretch->setObjectName("CBStretch");
        CBStretch->setGeometry(10, 16, 110, 18);
        CBStretch->setToolTip("Stretch image to max display size");
        CBAutoSize = new QCheckBox("AutoSize", GroupBox1);
        CBAutoSize->setObjectName("CBAutoSize");
        CBAutoSize->setGeometry(10, 36, 110, 18);
        CBAutoSize->setToolTip("AutoSize TImage");

        Panel1 = new QFrame(this);
        Panel1->setObjectName("Panel1");
        Panel1->setFrameShape(QFrame::Box);
        // Automatic filling uses the palette's Window colour, which is why that role is set to
        // white below.
        Panel1->setAutoFillBackground(true);
        QPalette white = Panel1->palette();
        white.setColor(QPalette::Window, Qt::white);
        Panel1->setPalette(white);
        Panel1->setGeometry(294, 13, 233, 217);
        // As a child of Panel1 the view is clipped to it, so an auto-sized preview larger than the
        // panel cannot cover the other controls.
        Image1 = new TImageView(Panel1);
        Image1->setObjectName("Image1");
        Image1->setGeometry(7, 6, 218, 203);

        const TDialogBar bar = AddDialogBar(this, QRect(0, 242, 534, 44), ImageBrowserHelpContext);
        bar.Panel->setObjectName("ButtonPanel");
        OKButton = bar.OKButton;
        Cancelbutton = bar.Cancelbutton;
        Helpbutton = bar.Helpbutton;
        connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

        // The activated signal comes only from the user's choice, so the setCurrentIndex call in
        // SetDirectory does not lead back here.
        connect(DriveComboBox1, &QComboBox::activated, this,
            [this](int) { Guarded([this] { SetDirectory(DriveComboBox1->currentText()); }); });
        // Connected to clicked and not to a change of the current item, because
        // ShowDirectoryInTree sets that item itself and would otherwise start SetDirectory again.
        connect(DirectoryListBox1, &QTreeView::clicked, this, [this](const QModelIndex& I) {
            Guarded([this, I] { SetDirectory(Folders->filePath(I)); });
        });
        // The folder tree fills in the background: once the shown folder's parents are read,
        // it is opened down to that folder.
        connect(Folders, &QFileSystemModel::directoryLoaded, this,
            [this](const QString&) { Guarded([this] { ShowDirectoryInTree(); }); });
        // Unlike the signals above, this one also fires for changes made by code, so SetDirectory
        // has to block it while it refills the list.
        connect(FileListBox1, &QListWidget::itemSelectionChanged, this,
            [this] { Guarded([this] { FileListBox1Change(); }); });
        // The clicked signal is not sent by setChecked. That lets each handler untick the other
        // box without starting its handler, and it is why SetOptions calls both handlers itself.
        connect(CBStretch, &QCheckBox::clicked, this,
            [this] { Guarded([this] { CBStretchClick(); }); });
        connect(CBAutoSize, &QCheckBox::clicked, this,
            [this] { Guarded([this] { CBAutoSizeClick(); }); });

        auto* help = new TWhatsThisHelp(this);
        help->Add(Cancelbutton, "Click to cancel and return to the previous screen");
        help->Add(CBAutoSize,
            "Check here to indicate that the image should automatically stretch or shrink to its "
            "actual size");
        help->Add(CBStretch,
            "Check here to indicate that the image should automatically stretch or shrink to fit "
            "the size of the frame");
        help->Add(DirectoryListBox1, "Click here to select a directory");
        help->Add(DriveComboBox1, "Click here to select a drive");
        help->Add(FileListBox1, "Click here to select a file");
        help->Add(Helpbutton, "Click to bring up Windows Help for the program");
        help->Add(OKButton, "Click to accept and return to the previous screen");
        help->AttachMouseHelpButton(bar.MouseHelpButton);
        help->SetOnMore([] { Application->HelpContext(ImageBrowserHelpContext); });

        CenterOverMainWindow(this);
        FileListBox1->setFocus();
    }

    // Lists Path's picture files (any letter case) and shows Path in the folder tree.
    void SetDirectory(const QString& Path)
    {
        QDir dir(Path);
        // Stored before the tree is updated, since ShowDirectoryInTree reads Directory and not a
        // parameter.
        Directory = dir.absolutePath();
        ShowDirectoryInTree();
        // The drive the folder lies on: the longest entry it starts with.
        int drive = -1;
        qsizetype longest = -1;
        // With the entries "/" and "/home/user", the folder "/home/user/art" lies inside both; the
        // second wins with length 10 against 1.
        for (int i = 0; i < DriveComboBox1->count(); ++i) {
            const QString root = QDir(DriveComboBox1->itemText(i)).absolutePath();
            // The slash added to the root keeps "/media/disk2" from counting as inside
            // "/media/disk". The root "/" already ends in one and is used as it is.
            const bool inside
                = Directory == root || Directory.startsWith(root.endsWith('/') ? root : root + '/');
            if (inside && root.size() > longest) {
                longest = root.size();
                drive = i;
            }
        }
        if (drive >= 0)
            DriveComboBox1->setCurrentIndex(drive);
        // Holds back itemSelectionChanged until the method returns, so refilling the list does not
        // run FileListBox1Change and the preview keeps its last picture.
        const QSignalBlocker block(FileListBox1);
        FileListBox1->clear();
        for (const QString& name : dir.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase))
            if (IsPictureFile(name))
                FileListBox1->addItem(name);
        // Nothing is selected after a change of folder, so "Ok" yields an empty file name until
        // the user picks a row.
        FileListBox1->setCurrentRow(-1);
    }

    // Runs from SetDirectory and again on every directoryLoaded. If the model has no index for the
    // folder, the call does nothing and a later load tries again.
    void ShowDirectoryInTree()
    {
        const QModelIndex index = Folders->index(Directory);
        if (!index.isValid())
            return;
        DirectoryListBox1->setCurrentIndex(index);
        // Scrolling to the item also expands its collapsed parents, which is what opens the tree
        // down to it.
        DirectoryListBox1->scrollTo(index);
    }

    QString SelectedFile() const
    {
        const QList<QListWidgetItem*> items = FileListBox1->selectedItems();
        if (items.isEmpty())
            return QString();
        // The list holds bare names, so the path is right only while the rows belong to Directory;
        // SetDirectory changes both together.
        return QDir(Directory).absoluteFilePath(items.first()->text());
    }

    // The order matters when both arguments are true: CBAutoSizeClick runs second and unticks
    // Stretch, so AutoSize wins.
    void SetOptions(bool Stretch, bool AutoSize)
    {
        // As the click handlers run when the boxes are set.
        CBStretch->setChecked(Stretch);
        CBStretchClick();
        CBAutoSize->setChecked(AutoSize);
        CBAutoSizeClick();
    }

    // Absolute path of the listed folder, written only by SetDirectory.
    QString Directory;
    // The model and the widgets belong to their Qt parents and go with the dialog, so none of
    // these pointers is deleted here.
    QFileSystemModel* Folders = nullptr;
    QComboBox* DriveComboBox1 = nullptr;
    QTreeView* DirectoryListBox1 = nullptr;
    QListWidget* FileListBox1 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QCheckBox* CBStretch = nullptr;
    QCheckBox* CBAutoSize = nullptr;
    QFrame* Panel1 = nullptr;
    TImageView* Image1 = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* Cancelbutton = nullptr;
    QPushButton* Helpbutton = nullptr;

private:
    void FileListBox1Change()
    {
        // An empty selection leaves the preview showing the last picture.
        const QString file = SelectedFile();
        if (file.isEmpty())
            return;
        try {
            LoadPictureFile(Image1->Picture, QStringToAnsi(file));
        } catch (const std::exception&) {
            // Emptied before the message opens, so a repaint behind it shows plain white. The row
            // stays selected, and "Ok" would still return that file.
            Image1->Picture.SetGraphic(nullptr);
            Application->ShowMessageBox("Error loading file!", "Error", MB_OK | MB_ICONERROR);
        }
        // Needed after a failure too, since the view does not notice a changed Picture by itself.
        FitImage();
    }

    // Unticking Stretch leaves AutoSize alone, so both boxes can be off; the preview then shows
    // the picture at its own size, cut off at the view's edges.
    void CBStretchClick()
    {
        Image1->Stretch = CBStretch->isChecked();
        if (CBStretch->isChecked())
            CBAutoSize->setChecked(false);
        FitImage();
    }

    void CBAutoSizeClick()
    {
        if (CBAutoSize->isChecked()) {
            CBStretch->setChecked(false);
            // Unticking the box by code runs no handler, so the view's flag has to be cleared here
            // as well.
            Image1->Stretch = false;
        }
        FitImage();
    }

    // An auto-sizing preview takes the picture's size; otherwise the panel's inner box.
    void FitImage()
    {
        const TGraphic* g = Image1->Picture.Graphic();
        // Each side is capped at 4096: a 6000 by 300 picture gets a view of 4096 by 300. With
        // AutoSize ticked but no picture, the view keeps its present geometry.
        if (CBAutoSize->isChecked() && g && !g->Empty())
            Image1->setGeometry(7, 6, std::min(g->Width(), 4096), std::min(g->Height(), 4096));
        else if (!CBAutoSize->isChecked())
            Image1->setGeometry(7, 6, Panel1->width() - 10, Panel1->height() - 10);
        // Asked for explicitly because an unchanged geometry causes no repaint, although the
        // picture or the Stretch flag may have changed.
        Image1->update();
    }
};

} // namespace

bool BrowseClipArt(
    const AnsiString& StartFolder, bool& Stretch, bool& AutoSize, AnsiString& FileName)
{
    TGImageBrowser dialog;
    const QString folder = AnsiToQString(StartFolder);
    // The folder is tested again on each call, since a remembered one may have been removed in the
    // meantime.
    dialog.SetDirectory(!folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::homePath());
    dialog.SetOptions(Stretch, AutoSize);
    // Returns before any reference parameter is written, so a cancelled dialog leaves the caller's
    // values alone.
    if (Application->RunModal(dialog) != mrOk)
        return false;
    // The widgets keep their state after the dialog closes and are read here, before the local
    // dialog is destroyed.
    FileName = QStringToAnsi(dialog.SelectedFile());
    Stretch = dialog.CBStretch->isChecked();
    AutoSize = dialog.CBAutoSize->isChecked();
    return true;
}
