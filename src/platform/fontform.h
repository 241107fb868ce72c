// TFontDialogForm: the platform's font dialog, listing fonts by the names designs hold.
#pragma once

#include <QDialog>
#include <QFont>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;

// Font, style, size, underline and strike-out with a sample. Names the machine only has a
// stand-in for ("Arial", "Times New Roman", "Courier New", the symbol fonts) are listed as
// such, next to every installed family; the styles offered are those of the face that stands
// in for the shown name, and the sample is drawn in that face.
class TFontDialogForm : public QDialog {
public:
    explicit TFontDialogForm(const QFont& Initial, QWidget* Parent = nullptr);

    // The choice: family() is the name as shown, bold/italic from the style, point size 1..512.
    QFont currentFont() const;
    void setCurrentFont(const QFont& Font);
    // The installed family that draws the shown name.
    QString StandInFamily() const;

private:
    void SelectFamily(const QString& Name);
    void FillStyles(bool Bold, bool Italic);
    void UpdateSample();
    int ChosenSize() const;

    QLineEdit* FFamilyEdit = nullptr;
    QListWidget* FFamilyList = nullptr;
    QLineEdit* FStyleEdit = nullptr;
    QListWidget* FStyleList = nullptr;
    QLineEdit* FSizeEdit = nullptr;
    QListWidget* FSizeList = nullptr;
    QCheckBox* FStrikeOut = nullptr;
    QCheckBox* FUnderline = nullptr;
    QLabel* FSample = nullptr;
    int FLastSize = 10;
};
