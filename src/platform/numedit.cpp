// TNumEdit: mask formatting, the typed-number validator and the exit event.
#include "platform/numedit.h"

#include "platform/application.h"

#include <QFocusEvent>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// Decimals typed at most, whatever the mask shows.
constexpr int MinTypedDecimals = 3;

} // namespace

TNumEdit::TNumEdit(QWidget* Parent)
    : QLineEdit(Parent)
{
    FValidator = new QRegularExpressionValidator(this);
    setValidator(FValidator);
    UpdateValidator();
    setText(FormatValue(0));
    // textEdited fires for typing but not for setText, so text written by FormatValue never
    // replaces FValue with its rounded form.
    connect(this, &QLineEdit::textEdited, this, Guard([this](const QString& Text) {
        FEditing = true;
        // Intermediate texts ("", "-", "1.") count as what they begin with; the typed decimal
        // text, not the nearest double, is the value.
        std::string t = Text.toStdString();
        if (!t.empty() && t.back() == '.')
            t.pop_back();
        long double v = 0;
        const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
        // The number must use up the whole text; a lone "-" does not parse and counts as 0.
        FValue = r.ec == std::errc() && r.ptr == t.data() + t.size() ? v : 0;
    }));
}

void TNumEdit::SetDisplayMask(const QString& Mask)
{
    FMask = Mask;
    setText(FormatValue(FValue));
}

void TNumEdit::SetDecimals(int Value)
{
    FDecimals = std::max(0, Value);
    UpdateValidator();
}

void TNumEdit::SetDigits(int Value)
{
    FDigits = std::max(1, Value);
    UpdateValidator();
}

void TNumEdit::UpdateValidator()
{
    // With 10 digits and 2 decimals, 8 digits fit before the point; at least one stays allowed
    // when the decimals use up all the digits.
    const int whole = std::max(1, FDigits - FDecimals);
    const int decimals = std::max(FDecimals, MinTypedDecimals);
    FValidator->setRegularExpression(
        QRegularExpression(QStringLiteral("-?\\d{0,%1}(\\.\\d{0,%2})?").arg(whole).arg(decimals)));
}

QString TNumEdit::FormatValue(Extended Value) const
{
    const qsizetype point = FMask.indexOf('.');
    const QString fraction = point < 0 ? QString() : FMask.mid(point + 1);
    // Mask places after the point cap the decimals, and its zeros are the ones kept: "0.0#" with
    // FDecimals 2 gives at most 2 and at least 1, so 1.5 shows as "1.5" and 2 as "2.0".
    const int maxDecimals = std::min<int>(static_cast<int>(fraction.size()), FDecimals);
    const int minDecimals = std::min<int>(static_cast<int>(fraction.count('0')), maxDecimals);
    const Extended scale = std::pow(10.0L, maxDecimals);
    Extended v = Value * scale;
    // At one decimal 1.25 becomes 12.5 here, then 1.3 rounded (halves go away from zero) or 1.2
    // cut off.
    v = FRounding ? std::round(v) : std::trunc(v);
    v /= scale;
    char buf[96];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, maxDecimals);
    QString s = QString::fromLatin1(buf, static_cast<qsizetype>(r.ptr - buf));
    if (maxDecimals > minDecimals) {
        const qsizetype dot = s.indexOf('.');
        qsizetype keep = s.size();
        while (keep > dot + 1 + minDecimals && s[keep - 1] == '0')
            --keep;
        // No decimals are left, so the point goes too: "2.00" under "0.##" ends as "2".
        if (keep == dot + 1)
            --keep;
        s.truncate(keep);
    }
    // A small negative value can round to "-0.00"; without a nonzero digit the sign is dropped.
    if (s.startsWith('-') && s.mid(1).count(QRegularExpression("[1-9]")) == 0)
        s.remove(0, 1);
    return s;
}

void TNumEdit::SetValue(Extended Value)
{
    FValue = Value;
    setText(FormatValue(Value));
}

void TNumEdit::FinishEditing()
{
    if (!FEditing)
        return;
    // Cleared before OnExit runs, so a handler that leads back here does not raise the event
    // twice.
    FEditing = false;
    // An unfinished number ("", "-") shows the value it counts as.
    const std::string t = text().toStdString();
    long double v = 0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    // Empty text already fails the first test, so back() is not reached on it.
    if (r.ec != std::errc() || r.ptr != t.data() + t.size() || t.back() == '.')
        setText(FormatValue(FValue));
    if (OnExit)
        OnExit();
}

void TNumEdit::focusInEvent(QFocusEvent* Event)
{
    QLineEdit::focusInEvent(Event);
    // Set even before any typing, so leaving the field unchanged still runs OnExit.
    FEditing = true;
}

void TNumEdit::focusOutEvent(QFocusEvent* Event)
{
    QLineEdit::focusOutEvent(Event);
    Guarded([this] { FinishEditing(); });
}
