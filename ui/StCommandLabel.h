// A hyperlink-style label: a click opens its command or address with the desktop's default
// action, unless the owner handles the click itself.
#pragma once

#include <functional>

#include <QColor>
#include <QLabel>

// Only the colour and the style of a label font are used.
struct TLabelFont {
    QColor Color;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
};

class TStCommandLabel : public QLabel {
    Q_OBJECT
public:
    explicit TStCommandLabel(QWidget* parent = nullptr);

    const TLabelFont& NormalFont() const { return FNormalFont; }
    void SetNormalFont(const TLabelFont& Value);
    TLabelFont MouseOverFont;
    TLabelFont MouseDownFont;
    QString Command;
    // When set, a click runs it and the command is not opened.
    std::function<void()> OnClick;

    // Opens a command; the desktop's default action unless a test puts its own in.
    static std::function<void(const QString&)> CommandOpener;

    void Click();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ApplyFont(const TLabelFont& Look);

    TLabelFont FNormalFont;
    bool FPressed = false;
};
