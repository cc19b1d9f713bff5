/*
 * The edit's text is the only store of its number: reading parses the text and writing formats a
 * new one. Typing, pasting and program changes raise textChanged, which runs the filter, while the
 * two buttons and the arrow keys share one stepping method that reads, adds and writes back. The
 * filter looks at characters, not at grammar, so "1-2" stays in the edit and reads as 0.
 */
#include "ui/StNumEdit.h"

#include <cmath>

#include <QKeyEvent>
#include <QLocale>

#include "ui/StSpeedButton.h"

TStNumEdit::TStNumEdit(QWidget* parent)
    : TStCustomButtonEdit(parent)
{
    Button()->hide();
    CreateButtons();
    FitText();
    connect(this, &QLineEdit::textChanged, this, &TStNumEdit::Filter);
}

void TStNumEdit::CreateButtons()
{
    FUp = new TStSpeedButton(this);
    FUp->setObjectName(QStringLiteral("btnUp"));
    FUp->SetResource("arrow.up.s");
    FUp->setAccessibleName(QStringLiteral("Up"));
    FUp->OnClick = [this] { Spin(Step); };
    FDown = new TStSpeedButton(this);
    FDown->setObjectName(QStringLiteral("btnDown"));
    FDown->SetResource("arrow.down.s");
    FDown->setAccessibleName(QStringLiteral("Down"));
    FDown->OnClick = [this] { Spin(-Step); };
    for (TStSpeedButton* b : { FUp, FDown })
        b->setCursor(Qt::ArrowCursor);
}

void TStNumEdit::FitText()
{
    if (Button())
        Button()->hide();
    // FUp stays null until CreateButtons has run, so a layout asked for earlier must stop here.
    if (!FUp)
        return;
    const int w = ButtonsWidth();
    const int half = height() / 2;
    FUp->setGeometry(width() - w - 1, 0, w, half);
    // The lower button takes the odd pixel: a height of 21 gives 10 above and 11 below.
    FDown->setGeometry(width() - w - 1, half, w, height() - half);
    setTextMargins(0, 0, w + 2, 0);
}

void TStNumEdit::SetNumType(TNumType Value)
{
    FNumType = Value;
    Filter();
}

double TStNumEdit::Value() const
{
    bool ok = false;
    // Letters e and E pass the filter for integers too, but "1e3" is no integer text and reads as
    // 0.
    if (FNumType == TNumType::ntInteger) {
        const qint64 value = text().toLongLong(&ok);
        return ok ? static_cast<double>(value) : 0.0;
    }
    const double value = QLocale().toDouble(text(), &ok);
    return ok ? value : 0.0;
}

void TStNumEdit::SetValue(double Value)
{
    if (FNumType == TNumType::ntInteger) {
        setText(QString::number(static_cast<qint64>(std::trunc(Value))));
        return;
    }
    QLocale locale;
    // Without this, 1234 could come out as "1,234", whose separator the filter does not let
    // through.
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    setText(locale.toString(Value, 'g', QLocale::FloatingPointShortest));
}

void TStNumEdit::Spin(double Delta)
{
    if (isReadOnly() || !isEnabled())
        return;
    SetValue(Value() + Delta);
}

void TStNumEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->modifiers() == Qt::NoModifier
        && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        Spin(event->key() == Qt::Key_Up ? Step : -Step);
        return;
    }
    TStCustomButtonEdit::keyPressEvent(event);
}

void TStNumEdit::showEvent(QShowEvent* event)
{
    TStCustomButtonEdit::showEvent(event);
    if (!FShown) {
        FShown = true;
        // Rewriting the value on the first show gives the text its normal form: an empty edit
        // shows 0.
        SetValue(Value());
    }
}

void TStNumEdit::Filter()
{
    const QString decimal = QLocale().decimalPoint();
    const QString original = text();
    QString kept;
    bool decimalSeen = false;
    for (qsizetype i = 0; i < original.size(); ++i) {
        const QChar c = original[i];
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-') || c == QLatin1Char('E')
            || c == QLatin1Char('e')) {
            kept += c;
        } else if (FNumType == TNumType::ntFloat && !decimalSeen
            && original.mid(i, decimal.size()) == decimal) {
            decimalSeen = true;
            kept += decimal;
            i += decimal.size() - 1;
        }
    }
    if (kept == original)
        return;
    const int removed = static_cast<int>(original.size() - kept.size());
    const int caret = cursorPosition();
    // This raises textChanged again; the nested run finds nothing to drop and returns. It also
    // moves the caret to the end, hence the saved position: an "x" typed into "123" after the 2
    // leaves the caret at 3, and it goes back to 2.
    setText(kept);
    setCursorPosition(std::max(0, caret - removed));
}
