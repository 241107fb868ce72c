// TColorDrop: the owner-drawn drop-down of the program's 18 named colours.
#pragma once

#include "platform/types.h"

#include <QComboBox>

#include <functional>

class QPainter;
class QRect;

// A drop-down list of fixed-height entries, each a colour swatch and its name. SelectedColor
// only ever takes a colour of the list: the first entry of that colour is selected.
class TColorDrop : public QComboBox {
public:
    explicit TColorDrop(QWidget* Parent = nullptr);
    ~TColorDrop() override;

    struct TEntry {
        const char* Caption;
        TColor Color;
    };
    static constexpr int EntryCount = 18;
    static const TEntry Entries[EntryCount];

    TColor SelectedColor() const { return FSelectedColor; }
    // A colour that no entry has leaves both the selection and SelectedColor as they were.
    void SetSelectedColor(TColor Value);

    // 4 + the font's pixel height, for list items and the selection field alike.
    int ItemHeight() const { return FItemHeight; }

    // Raised after the user picked an entry, once SelectedColor holds its colour.
    std::function<void()> OnChange;

    // Draws entry Index into R as the list and the selection field show it.
    void DrawEntry(QPainter& Painter, const QRect& R, int Index, bool Selected) const;

protected:
    void changeEvent(QEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;

private:
    void UpdateItemHeight();
    void IndexPicked(int Index);

    TColor FSelectedColor = 0;
    int FItemHeight = 0;
    bool FSetting = false;
};
