// TFontDialogForm: family, style and size lists, effects and sample.
#include "platform/fontform.h"

#include "platform/application.h"
#include "platform/graphics.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace {

// Names designs use that resolve to another installed face; the symbol fonts are drawn
// through their own mapping when not installed.
constexpr std::array AliasNames = { "Arial", "Times New Roman", "Courier New", "Symbol", "Webdings",
    "Wingdings", "Wingdings 2", "Wingdings 3" };

// One row of the style list. Own is set once a style of the face has supplied the caption, so
// later styles with the same bold and italic values leave it alone.
struct TStyleEntry {
    QString Caption;
    bool Bold;
    bool Italic;
    bool Own = false;
};

// QFontInfo reports the family the font system really picked for the request, which differs from
// Family when that one is not installed.
QString StandInOf(const QString& Family) { return QFontInfo(QFont(Family)).family(); }

// Takes the first match in list order, ignoring case, or null when nothing matches. With Prefix an
// empty Text matches the first item, since every string starts with it.
QListWidgetItem* FindItem(QListWidget* List, const QString& Text, bool Prefix)
{
    for (int i = 0; i < List->count(); ++i) {
        QListWidgetItem* item = List->item(i);
        if (Prefix ? item->text().startsWith(Text, Qt::CaseInsensitive)
                   : item->text().compare(Text, Qt::CaseInsensitive) == 0)
            return item;
    }
    return nullptr;
}

// A column: caption, edit, list.
QVBoxLayout* Column(const QString& Caption, QLineEdit* Edit, QListWidget* List)
{
    // Nothing here has a parent yet: the widgets and this layout pass to the dialog once they are
    // part of its grid.
    auto* box = new QVBoxLayout;
    auto* label = new QLabel(Caption);
    label->setBuddy(Edit);
    box->addWidget(label);
    box->addWidget(Edit);
    box->addWidget(List);
    return box;
}

} // namespace

// Fills the lists before connecting them, so filling runs no handler, and applies Initial last,
// when every widget it touches exists.
TFontDialogForm::TFontDialogForm(const QFont& Initial, QWidget* Parent)
    : QDialog(Parent)
{
    setObjectName("FontDialog");
    setWindowTitle("Font");
    setWindowFlags(
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    FFamilyEdit = new QLineEdit;
    FFamilyEdit->setObjectName("FamilyEdit");
    FFamilyList = new QListWidget;
    FFamilyList->setObjectName("FamilyList");
    FStyleEdit = new QLineEdit;
    FStyleEdit->setObjectName("StyleEdit");
    FStyleEdit->setReadOnly(true);
    FStyleList = new QListWidget;
    FStyleList->setObjectName("StyleList");
    FSizeEdit = new QLineEdit;
    FSizeEdit->setObjectName("SizeEdit");
    // The validator still lets unfinished input stand, such as an empty edit, so ChosenSize checks
    // the number again.
    FSizeEdit->setValidator(new QIntValidator(TFont::MinDialogSize, TFont::MaxDialogSize, this));
    FSizeList = new QListWidget;
    FSizeList->setObjectName("SizeList");

    QStringList families;
    for (const char* alias : AliasNames)
        families << QString::fromLatin1(alias);
    // The aliases are already in the list, so an installed family of the same name is not listed
    // twice.
    for (const QString& f : QFontDatabase::families())
        if (!QFontDatabase::isPrivateFamily(f) && !families.contains(f, Qt::CaseInsensitive))
            families << f;
    std::sort(families.begin(), families.end(),
        [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    FFamilyList->addItems(families);
    for (int size : QFontDatabase::standardSizes())
        if (TFont::IsDialogSize(size))
            FSizeList->addItem(QString::number(size));

    auto* effects = new QGroupBox("Effects");
    FStrikeOut = new QCheckBox("Stri&keout");
    FStrikeOut->setObjectName("StrikeOutBox");
    FUnderline = new QCheckBox("&Underline");
    FUnderline->setObjectName("UnderlineBox");
    auto* effectsBox = new QVBoxLayout(effects);
    effectsBox->addWidget(FStrikeOut);
    effectsBox->addWidget(FUnderline);
    effectsBox->addStretch();

    auto* sample = new QGroupBox("Sample");
    FSample = new QLabel("AaBbYyZz");
    FSample->setObjectName("SampleLabel");
    FSample->setAlignment(Qt::AlignCenter);
    FSample->setFixedSize(220, 70);
    auto* sampleBox = new QVBoxLayout(sample);
    sampleBox->addWidget(FSample);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->setOrientation(Qt::Vertical);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* grid = new QGridLayout(this);
    auto* lists = new QHBoxLayout;
    lists->addLayout(Column("&Font:", FFamilyEdit, FFamilyList), 3);
    lists->addLayout(Column("Font st&yle:", FStyleEdit, FStyleList), 2);
    lists->addLayout(Column("&Size:", FSizeEdit, FSizeList), 1);
    grid->addLayout(lists, 0, 0, 1, 2);
    grid->addWidget(buttons, 0, 2, Qt::AlignTop);
    grid->addWidget(effects, 1, 0);
    grid->addWidget(sample, 1, 1);
    FFamilyList->setMinimumWidth(180);
    FStyleList->setMinimumWidth(110);
    FSizeList->setMinimumWidth(50);
    FFamilyList->setMinimumHeight(150);

    // The edit is written before currentFont is called, because currentFont takes the family from
    // the edit and not from the list.
    connect(FFamilyList, &QListWidget::currentTextChanged, this, Guard([this](const QString& Text) {
        if (Text.isEmpty())
            return;
        if (FFamilyEdit->text().compare(Text, Qt::CaseInsensitive) != 0)
            FFamilyEdit->setText(Text);
        // Bold and italic are read from the old style rows before FillStyles rebuilds them, so the
        // choice carries over to the new family.
        const QFont f = currentFont();
        FillStyles(f.bold(), f.italic());
    }));
    // textEdited comes from typing only, not from setText, so the list handler's writes do not
    // come back here.
    connect(FFamilyEdit, &QLineEdit::textEdited, this, Guard([this](const QString& Text) {
        if (QListWidgetItem* item = FindItem(FFamilyList, Text, true)) {
            // Unblocked, the list handler would replace a half-typed name with the full name of
            // the match.
            const QSignalBlocker block(FFamilyList);
            FFamilyList->setCurrentItem(item);
            FFamilyList->scrollToItem(item);
        }
        const QFont f = currentFont();
        FillStyles(f.bold(), f.italic());
    }));
    connect(FStyleList, &QListWidget::currentTextChanged, this, Guard([this](const QString& Text) {
        FStyleEdit->setText(Text);
        UpdateSample();
    }));
    connect(FSizeList, &QListWidget::currentTextChanged, this, Guard([this](const QString& Text) {
        if (!Text.isEmpty() && FSizeEdit->text() != Text)
            FSizeEdit->setText(Text);
        UpdateSample();
    }));
    // The match is exact, so typing 1 on the way to 12 does not jump to another size. A size that
    // is not listed clears the selection.
    connect(FSizeEdit, &QLineEdit::textEdited, this, Guard([this](const QString& Text) {
        const QSignalBlocker block(FSizeList);
        FSizeList->setCurrentItem(FindItem(FSizeList, Text, false));
        UpdateSample();
    }));
    connect(FUnderline, &QCheckBox::toggled, this, Guard([this] { UpdateSample(); }));
    connect(FStrikeOut, &QCheckBox::toggled, this, Guard([this] { UpdateSample(); }));

    setCurrentFont(Initial);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

// Selects Name in the list and edit without running the family handler. The caller must call
// FillStyles afterwards, since the style rows still belong to the previous family.
void TFontDialogForm::SelectFamily(const QString& Name)
{
    QListWidgetItem* item = FindItem(FFamilyList, Name, false);
    if (!item && !Name.isEmpty()) {
        // A name this machine does not know is still the design's name: list it as it is.
        FFamilyList->addItem(Name);
        FFamilyList->sortItems();
        // addItem hands back no item, so the new one is looked up.
        item = FindItem(FFamilyList, Name, false);
    }
    const QSignalBlocker block(FFamilyList);
    FFamilyList->setCurrentItem(item);
    if (item)
        FFamilyList->scrollToItem(item, QAbstractItemView::PositionAtTop);
    // The edit takes the list's spelling: "arial" becomes "Arial".
    FFamilyEdit->setText(item ? item->text() : Name);
}

// Rebuilds the four style rows for the family now in the edit, which must therefore be set first,
// and selects the row matching Bold and Italic.
void TFontDialogForm::FillStyles(bool Bold, bool Italic)
{
    // The face's own style names where it has them; the platform makes the others.
    TStyleEntry entries[] = { { "Regular", false, false }, { "Italic", false, true },
        { "Bold", true, false }, { "Bold Italic", true, true } };
    const QString family = StandInFamily();
    for (const QString& style : QFontDatabase::styles(family)) {
        // DemiBold and heavier count as bold, so each style of the face falls under one of the
        // four rows.
        const bool b = QFontDatabase::weight(family, style) >= QFont::DemiBold;
        const bool i = QFontDatabase::italic(family, style);
        for (TStyleEntry& e : entries)
            if (e.Bold == b && e.Italic == i && !e.Own) {
                e.Caption = style;
                e.Own = true;
            }
    }
    // Clearing and selecting would each run the style handler; the edit and sample are updated
    // once at the end instead.
    const QSignalBlocker block(FStyleList);
    FStyleList->clear();
    for (const TStyleEntry& e : entries) {
        auto* item = new QListWidgetItem(e.Caption, FStyleList);
        // Bit 1 is bold and bit 2 italic, so bold italic is 3. currentFont decodes this number,
        // never the caption, which varies by face.
        item->setData(Qt::UserRole, (e.Bold ? 1 : 0) | (e.Italic ? 2 : 0));
        if (e.Bold == Bold && e.Italic == Italic)
            FStyleList->setCurrentItem(item);
    }
    FStyleEdit->setText(FStyleList->currentItem() ? FStyleList->currentItem()->text() : QString());
    UpdateSample();
}

// The family goes first and the styles last, because FillStyles looks up the face by the family in
// the edit and then draws the sample with the size and effects already set.
void TFontDialogForm::setCurrentFont(const QFont& Font)
{
    SelectFamily(Font.family());
    // A font sized in pixels has a point size of -1 and keeps the last size, 10 in a new dialog.
    const int size = Font.pointSize() > 0 ? Font.pointSize() : FLastSize;
    FLastSize = std::clamp(size, TFont::MinDialogSize, TFont::MaxDialogSize);
    {
        const QSignalBlocker block(FSizeList);
        FSizeEdit->setText(QString::number(FLastSize));
        FSizeList->setCurrentItem(FindItem(FSizeList, FSizeEdit->text(), false));
    }
    {
        const QSignalBlocker u(FUnderline), s(FStrikeOut);
        FUnderline->setChecked(Font.underline());
        FStrikeOut->setChecked(Font.strikeOut());
    }
    FillStyles(Font.bold(), Font.italic());
}

// Typing does not change FLastSize, so clearing the edit after setCurrentFont set 12 still gives
// 12.
int TFontDialogForm::ChosenSize() const
{
    bool ok = false;
    const int size = FSizeEdit->text().toInt(&ok);
    return ok && TFont::IsDialogSize(size) ? size : FLastSize;
}

// Builds the font from the widgets on each call; no copy of the choice is stored.
QFont TFontDialogForm::currentFont() const
{
    QString family = FFamilyEdit->text().trimmed();
    // A typed name that matches a listed one takes its spelling; other text is used as typed,
    // without outer spaces.
    if (QListWidgetItem* item = FindItem(FFamilyList, family, false))
        family = item->text();
    QFont f(family);
    // Without a selected row the style is 0, neither bold nor italic.
    const int style
        = FStyleList->currentItem() ? FStyleList->currentItem()->data(Qt::UserRole).toInt() : 0;
    f.setBold(style & 1);
    f.setItalic(style & 2);
    f.setPointSize(ChosenSize());
    f.setUnderline(FUnderline->isChecked());
    f.setStrikeOut(FStrikeOut->isChecked());
    return f;
}

QString TFontDialogForm::StandInFamily() const { return StandInOf(currentFont().family()); }

void TFontDialogForm::UpdateSample()
{
    if (!FSample)
        return;
    QFont shown = currentFont();
    shown.setFamily(StandInFamily());
    // The sample box keeps its size; a large size shows as much as fits.
    FSample->setFont(shown);
}
