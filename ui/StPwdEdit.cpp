#include "ui/StPwdEdit.h"

#include <QCoreApplication>
#include <QPointer>
#include <QProxyStyle>

namespace {

// Masks with "*" whatever the platform's own password character is.
class TStPasswordStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
        QStyleHintReturn* returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        if (hint == SH_LineEdit_PasswordMaskDelay)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

QStyle* PasswordStyle()
{
    static QPointer<QStyle> style;
    if (!style) {
        style = new TStPasswordStyle;
        style->setParent(QCoreApplication::instance());
    }
    return style;
}

} // namespace

TStPwdEdit::TStPwdEdit(QWidget* parent)
    : TStEdit(parent)
{
    // The password mode also keeps the text from the clipboard, drags and assistive reading.
    setEchoMode(QLineEdit::Password);
    setStyle(PasswordStyle());
}
