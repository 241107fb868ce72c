// TGBrushImageBrowser: folders, bitmap files and a tiled preview for choosing a texture.
#include "objects/shapes/Gbimageb.h"

#include "platform/ansi.h"
#include "platform/application.h"
#include "platform/dialogbar.h"
#include "platform/graphics.h"
#include "platform/whatsthis.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

#include <exception>
#include <memory>

namespace {

// Shows one bitmap repeated from its top-left corner at its own size; nothing when empty.
class TTiledPreview : public QFrame {
public:
    explicit TTiledPreview(QWidget* Parent)
        : QFrame(Parent)
    {
    }

    // Assigning a bitmap does not repaint the widget; whoever changes it while the dialog is
    // showing must call update().
    TBitmap Bitmap;

protected:
    void paintEvent(QPaintEvent* Event) override
    {
        // The base class draws the border; everything after it stays within contentsRect so the
        // border is not painted over.
        QFrame::paintEvent(Event);
        QPainter p(this);
        p.fillRect(contentsRect(), Qt::white);
        // Besides leaving the panel white, this keeps the loops below from stepping by an image
        // size of 0 and never ending.
        if (Bitmap.Empty())
            return;
        const QImage& img = Bitmap.Image();
        // The last column and row of tiles usually overrun the panel. With 231 pixels of width and
        // a 100-pixel tile, copies start at offsets 0, 100 and 200, and clipping shows just 31
        // pixels of the third.
        p.setClipRect(contentsRect());
        for (int y = contentsRect().top(); y <= contentsRect().bottom(); y += img.height())
            for (int x = contentsRect().left(); x <= contentsRect().right(); x += img.width())
                p.drawImage(x, y, img);
    }
};

// The chosen file is not stored: it is Directory joined with the selected entry of FileListBox1.
// SetDirectory refills both lists and leaves no file selected, and selecting a file loads it into
// the preview panel, which holds the bitmap that is handed back on OK.
class TGBrushImageBrowser : public QDialog {
public:
    TGBrushImageBrowser()
    {
        setObjectName("GBrushImageBrowser");
        setWindowTitle("Load Texture Bitmap");
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        QFont f("Arial");
        f.setPointSize(8);
        setFont(f);
        setFixedSize(534, 286);

        DirLabel = new QLabel(this);
        DirLabel->setObjectName("DirLabel");
        DirLabel->setGeometry(8, 6, 280, 16);
        DriveComboBox1 = new QComboBox(this);
        DriveComboBox1->setObjectName("DriveComboBox1");
        DriveComboBox1->setGeometry(8, 24, 140, 22);
        for (const QFileInfo& drive : QDir::drives())
            DriveComboBox1->addItem(drive.absoluteFilePath());
        DirectoryListBox1 = new QListWidget(this);
        DirectoryListBox1->setObjectName("DirectoryListBox1");
        DirectoryListBox1->setGeometry(8, 50, 140, 180);
        FileListBox1 = new QListWidget(this);
        FileListBox1->setObjectName("FileListBox1");
        FileListBox1->setGeometry(154, 24, 134, 206);
        auto* frame = new TTiledPreview(this);
        // Kept as a plain QFrame pointer, but Preview() casts it back, so this member must always
        // point to a TTiledPreview.
        Panel1 = frame;
        Panel1->setObjectName("Panel1");
        Panel1->setFrameShape(QFrame::Box);
        Panel1->setGeometry(294, 13, 233, 217);

        const TDialogBar bar
            = AddDialogBar(this, QRect(0, 242, 534, 44), BrushImageBrowserHelpContext);
        OKButton = bar.OKButton;
        Cancelbutton = bar.Cancelbutton;
        Helpbutton = bar.Helpbutton;
        connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

        // This signal comes only from the user, and also when the current drive is picked again,
        // which returns to that drive's root.
        connect(DriveComboBox1, &QComboBox::activated, this,
            [this](int) { Guarded([this] { SetDirectory(DriveComboBox1->currentText()); }); });
        // Activation is a double click or Enter, so moving through the folders with the arrow keys
        // does not open them. The full path is built before SetDirectory clears the list and
        // deletes the activated item.
        connect(DirectoryListBox1, &QListWidget::itemActivated, this, [this](QListWidgetItem* I) {
            Guarded([this, I] {
                if (I)
                    SetDirectory(QDir(Directory).absoluteFilePath(I->text()));
            });
        });
        // Selection, not the current row: focusing the list makes its first row current
        // without choosing it.
        connect(FileListBox1, &QListWidget::itemSelectionChanged, this,
            [this] { Guarded([this] { FileListBox1Change(); }); });

        auto* help = new TWhatsThisHelp(this);
        help->Add(Cancelbutton, "Click to cancel and return to the previous screen");
        help->Add(DirectoryListBox1, "Click here to select a directory");
        help->Add(DriveComboBox1, "Click here to select a drive");
        help->Add(FileListBox1, "Click here to select a file");
        help->Add(Helpbutton, "Click to bring up Windows Help for the program");
        help->Add(OKButton, "Click to accept and return to the previous screen");
        help->AttachMouseHelpButton(bar.MouseHelpButton);
        help->SetOnMore([] { Application->HelpContext(BrushImageBrowserHelpContext); });

        CenterOverMainWindow(this);
        FileListBox1->setFocus();
    }

    // Gives direct access to the panel's bitmap, for reading the result as well as for replacing
    // it; no repaint is requested here.
    TBitmap& Preview() { return static_cast<TTiledPreview*>(Panel1)->Bitmap; }

    // Lists the folders and the "*.BMP" files (any letter case) of Path.
    void SetDirectory(const QString& Path)
    {
        QDir dir(Path);
        // Resolves the ".." entry: opening it from "C:/Art" passes "C:/Art/..", which is stored as
        // "C:/".
        Directory = dir.absolutePath();
        DirLabel->setText(Directory);
        // Refilling the list must not count as choosing a file. The block ends when this method
        // returns, and the preview keeps its picture throughout.
        const QSignalBlocker block(FileListBox1);
        DirectoryListBox1->clear();
        // The listing below leaves out "..", so it is added by hand as the first entry, except at
        // a root, which has no parent.
        if (!dir.isRoot())
            DirectoryListBox1->addItem("..");
        DirectoryListBox1->addItems(
            dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase));
        // The mask "*.BMP" in any letter case.
        FileListBox1->clear();
        for (const QString& name : dir.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase))
            if (name.endsWith(".bmp", Qt::CaseInsensitive))
                FileListBox1->addItem(name);
        // No file is chosen after a folder change, so SelectedFile returns an empty string until
        // one is picked.
        FileListBox1->setCurrentRow(-1);
    }

    // Opens in the file's folder with the file selected; false when the file is not listed.
    bool SelectFile(const QString& Path)
    {
        const QFileInfo info(Path);
        // The list must be filled before it can be searched. The dialog stays in this folder even
        // when the result is false.
        SetDirectory(info.absolutePath());
        // This match ignores case, so "Brick.BMP" finds "brick.bmp". A file without the .bmp
        // extension is never listed and gives false.
        const auto found = FileListBox1->findItems(info.fileName(), Qt::MatchFixedString);
        if (found.isEmpty())
            return false;
        // Signals are no longer blocked here, so this selection loads the file into the preview
        // just as a click would.
        FileListBox1->setCurrentItem(found.first());
        return true;
    }

    // Reads the selection rather than the current row, because a row can be current without having
    // been chosen. Empty when nothing is selected.
    QString SelectedFile() const
    {
        const QList<QListWidgetItem*> items = FileListBox1->selectedItems();
        if (items.isEmpty())
            return QString();
        return QDir(Directory).absoluteFilePath(items.first()->text());
    }

    QString Directory;
    QLabel* DirLabel = nullptr;
    QComboBox* DriveComboBox1 = nullptr;
    QListWidget* DirectoryListBox1 = nullptr;
    QListWidget* FileListBox1 = nullptr;
    QFrame* Panel1 = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* Cancelbutton = nullptr;
    QPushButton* Helpbutton = nullptr;

private:
    void FileListBox1Change()
    {
        // The signal also arrives when a selection is removed; the preview then stays as it is.
        const QString file = SelectedFile();
        if (file.isEmpty())
            return;
        try {
            TBitmap loaded;
            loaded.LoadFromFile(QStringToAnsi(file));
            Preview().Assign(loaded);
        } catch (const std::exception&) {
            // Empties the preview so that the previous texture does not appear to belong to the
            // file that failed to load.
            Preview().SetImage(QImage());
            Application->ShowMessageBox(ErrorLoadingFileMessage, "Error", MB_OK | MB_ICONERROR);
        }
        // Needed on both paths, since neither Assign nor SetImage is made on the widget itself.
        Panel1->update();
    }
};

} // namespace

// Preview is both input and output: it is shown when the dialog opens and replaced on OK. On
// cancel, neither it nor FileName is touched.
bool BrowseTextureBitmap(const AnsiString& StartFile, const AnsiString& StartFolder,
    TBitmap& Preview, AnsiString& FileName)
{
    TGBrushImageBrowser dialog;
    const QString start = AnsiToQString(StartFile);
    // The tests run from left to right, so SelectFile, which changes the dialog's folder, is tried
    // only for a file that exists. If it fails, the start folder replaces the one it opened.
    if (start.isEmpty() || !QFileInfo(start).isFile() || !dialog.SelectFile(start)) {
        // A folder that is gone is no error: the program folder is offered instead.
        const QString folder = AnsiToQString(StartFolder);
        dialog.SetDirectory(QFileInfo(folder).isDir() ? folder : AnsiToQString(ProgramFolder()));
    }
    // Must come after SelectFile, which loads the file's own picture; the caller's bitmap takes
    // its place as the opening preview.
    dialog.Preview().Assign(Preview);
    if (Application->RunModal(dialog) != mrOk)
        return false;
    Preview.Assign(dialog.Preview());
    // Empty when OK is pressed with no file selected, for instance straight after opening on a
    // folder; Preview then returns the bitmap that was on show.
    FileName = QStringToAnsi(dialog.SelectedFile());
    return true;
}
