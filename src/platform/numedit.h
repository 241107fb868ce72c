// TNumEdit: a numeric edit field with a display mask; its text is always a number.
#pragma once

#include "platform/types.h"

#include <QLineEdit>

#include <functional>

class QRegularExpressionValidator;

// Shows its value through a display mask and accepts only numbers as typed text.
// Masks: "#0.###" (up to three decimals), "#0.0##" (one to three decimals), "##0" (a whole
// number); a 0 is a digit always shown, a # one shown only when it is not a trailing zero.
// The value keeps full precision: the mask only decides what is shown, so switching units
// back and forth loses nothing. Text the user types is taken as typed.
class TNumEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TNumEdit(QWidget* Parent = nullptr);

    const QString& DisplayMask() const { return FMask; }
    void SetDisplayMask(const QString& Mask);
    // Decimals shown at most (with the mask) and typed at most (never fewer than three, so that
    // a whole-number mask still takes 42.3 typed by a user).
    int Decimals() const { return FDecimals; }
    void SetDecimals(int Value);
    // Digits in all: the integer part takes Digits - Decimals of them (at least one).
    int Digits() const { return FDigits; }
    void SetDigits(int Value);
    // Rounding on: the shown value is rounded to its decimals; off: cut.
    bool Rounding() const { return FRounding; }
    void SetRounding(bool Value) { FRounding = Value; }

    Extended Value() const { return FValue; }
    void SetValue(Extended Value);
    // The value as the mask shows it.
    QString FormatValue(Extended Value) const;

    // Runs when the user leaves the field after entering it (its exit event).
    std::function<void()> OnExit;
    // Ends an edit in progress as leaving the field does: the text becomes a number again and
    // OnExit runs. Does nothing when the field was not entered since it was last left.
    void FinishEditing();

protected:
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;

private:
    void UpdateValidator();
    QString FMask = QStringLiteral("#0.###");
    int FDecimals = 3;
    int FDigits = 6;
    bool FRounding = true;
    bool FEditing = false;
    Extended FValue = 0;
    QRegularExpressionValidator* FValidator = nullptr;
};
