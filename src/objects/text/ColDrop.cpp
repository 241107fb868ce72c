// TColorDrop: the 18 colour entries, the SelectedColor rule and the owner drawing.
#include "objects/text/ColDrop.h"

#include "platform/ansi.h"
#include "platform/application.h"
#include "platform/colors.h"
#include "platform/graphics.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QFontInfo>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>

namespace {

// Offers a fixed table of 18 colours in a combo box whose item positions equal the table
// positions. The chosen colour is kept apart from the shown entry and changes through
// SetSelectedColor, which stays silent, or through a user's pick, which reaches IndexPicked and
// calls OnChange. DrawEntry paints both the rows of the open list, by way of this delegate, and
// the closed field, so the two look alike. Row height follows the font and is shared by both.
class TColorDropDelegate : public QStyledItemDelegate {
public:
    explicit TColorDropDelegate(TColorDrop* Drop)
        : QStyledItemDelegate(Drop)
        , FDrop(Drop)
    {
    }

    void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
        const QModelIndex& Index) const override
    {
        FDrop->DrawEntry(
            *Painter, Option.rect, Index.row(), Option.state.testFlag(QStyle::State_Selected));
    }

    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(Option, Index);
        return QSize(s.width() + FDrop->ItemHeight() + 4, FDrop->ItemHeight());
    }

private:
    TColorDrop* FDrop;
};

} // namespace

// Red is in the low byte, as "Red" 0x0000FF and "Blue" 0xFF0000 show. Two values occur twice:
// 0xC0C0C0 as Silver and Light Gray, 0x808080 as Gray and Dark Gray.
const TColorDrop::TEntry TColorDrop::Entries[TColorDrop::EntryCount] = {
    { "Black", 0x000000 },
    { "Maroon", 0x000080 },
    { "Green", 0x008000 },
    { "Olive", 0x008080 },
    { "Navy", 0x800000 },
    { "Purple", 0x800080 },
    { "Teal", 0x808000 },
    { "Gray", 0x808080 },
    { "Silver", 0xC0C0C0 },
    { "Red", 0x0000FF },
    { "Lime", 0x00FF00 },
    { "Yellow", 0x00FFFF },
    { "Blue", 0xFF0000 },
    { "Fuchsia", 0xFF00FF },
    { "Aqua", 0xFFFF00 },
    { "Light Gray", 0xC0C0C0 },
    { "Dark Gray", 0x808080 },
    { "White", 0xFFFFFF },
};

TColorDrop::TColorDrop(QWidget* Parent)
    : QComboBox(Parent)
{
    setEditable(false);
    // The delegate gets this box as its parent, which deletes it.
    setItemDelegate(new TColorDropDelegate(this));
    FSetting = true;
    for (const TEntry& e : Entries)
        addItem(AnsiToQString(e.Caption), QVariant::fromValue(static_cast<int>(e.Color)));
    UpdateItemHeight();
    setCurrentIndex(-1);
    FSetting = false;
    SetSelectedColor(FSelectedColor);
    // Every pick counts, also of the entry already shown: after a colour the list lacks, the
    // shown entry is not the colour in use.
    connect(this, &QComboBox::activated, this, Guard([this](int i) { IndexPicked(i); }));
}

TColorDrop::~TColorDrop() = default;

// Shows and stores a listed colour without calling OnChange. A colour outside the table changes
// nothing. The first match wins, so 0xC0C0C0 shows Silver (position 8) even if Light Gray (15) had
// been picked.
void TColorDrop::SetSelectedColor(TColor Value)
{
    for (int i = 0; i < EntryCount; ++i) {
        if (Entries[i].Color != Value)
            continue;
        FSetting = true;
        setCurrentIndex(i);
        FSetting = false;
        FSelectedColor = Value;
        return;
    }
}

void TColorDrop::IndexPicked(int Index)
{
    if (FSetting || Index < 0 || Index >= EntryCount)
        return;
    // Stored before OnChange runs, because handlers read the new value through SelectedColor.
    FSelectedColor = Entries[Index].Color;
    if (OnChange)
        OnChange();
}

void TColorDrop::UpdateItemHeight()
{
    // QFontInfo gives a pixel size even for a font set in points, where QFont itself reports -1. A
    // 12-pixel font makes rows of 16 and a minimum box height of 22.
    FItemHeight = 4 + QFontInfo(font()).pixelSize();
    setMinimumHeight(FItemHeight + 6);
    if (view())
        view()->doItemsLayout();
}

void TColorDrop::changeEvent(QEvent* Event)
{
    QComboBox::changeEvent(Event);
    if (Event->type() == QEvent::FontChange)
        UpdateItemHeight();
}

void TColorDrop::DrawEntry(QPainter& Painter, const QRect& R, int Index, bool Selected) const
{
    if (Index < 0 || Index >= EntryCount)
        return;
    const int h = R.height();
    Painter.save();
    Painter.fillRect(
        R, Selected ? palette().color(QPalette::Highlight) : palette().color(QPalette::Base));
    QColor pen
        = Selected ? palette().color(QPalette::HighlightedText) : palette().color(QPalette::Text);
    Painter.setPen(pen);
    Painter.setFont(font());
    // With h = 16 the swatch covers 4 to 16 and the text starts at 20. The sizeHint above adds the
    // same h + 4, so captions keep their full width.
    QRect text(R.left() + h + 4, R.top(), R.width() - h - 4, h);
    Painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, AnsiToQString(Entries[Index].Caption));
    // The swatch: a square of side h - 4, outlined in the text colour.
    Painter.setBrush(ToQColor(Entries[Index].Color));
    // A one-pixel outline adds one to each side length, hence the extra - 1: 11 drawn gives the 12
    // wanted for h = 16.
    Painter.drawRect(QRect(R.left() + 4, R.top() + 2, h - 4 - 1, h - 4 - 1));
    Painter.restore();
}

void TColorDrop::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText.clear();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    QRect field
        = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // Drawn after the style's frame and arrow, which would otherwise cover it, and centred: a
    // field 20 high with rows of 16 starts 2 lower. With no current entry the index is -1 and
    // DrawEntry leaves the field empty.
    DrawEntry(painter,
        QRect(field.left(), field.top() + (field.height() - FItemHeight) / 2, field.width(),
            FItemHeight),
        currentIndex(), false);
}
