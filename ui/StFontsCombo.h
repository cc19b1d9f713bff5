// A font selector: the installed font families with a picture of their kind, an empty entry on
// top, and a preview of the highlighted font beside the open list.
#pragma once

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QStringList>

enum TFontType { TrueTypeFonts = 1, RasterFonts = 2, DeviceFonts = 4, OtherFonts = 8 };
using TFontsType = int;

enum class TPreviewPosition { ppLeftTop, ppLeftBottom, ppRightTop, ppRightBottom };

struct TPreview {
    QColor Color;
    QColor FontColor;
    int FontSize = 14;
    bool Bold = false;
    bool Italic = false;
    int MaxWidth = 200;
    int Margin = 2;
    TPreviewPosition Position = TPreviewPosition::ppRightTop;
    // "%1" stands for the font's name; empty shows the name itself.
    QString Text;
    bool Visible = true;
};

// The preview window: its text 2 pixels in from the top-left corner, word-wrapped.
class TStHintWindow : public QLabel {
    Q_OBJECT
public:
    explicit TStHintWindow(QWidget* parent = nullptr);
};

class TStFontsCombo : public QComboBox {
    Q_OBJECT
public:
    explicit TStFontsCombo(QWidget* parent = nullptr);

    bool AutoUpdate = true;
    QString FontName() const { return currentText(); }
    // Selects the entry when the font is listed; otherwise ignored.
    void SetFontName(const QString& Value);
    TFontsType FontsType() const { return FFontsType; }
    void SetFontsType(TFontsType Value);
    const QStringList& NoFonts() const { return FNoFonts; }
    void SetNoFonts(const QStringList& Value);
    QImage TrueTypeBmp;
    QImage RasterBmp;
    QImage DeviceBmp;
    TPreview Preview;

    // Lists the families again, keeping the selected one when it is still there.
    void UpdateFonts();
    // The kind of a listed family (one of TFontType).
    int FontKind(int Index) const;
    TStHintWindow* PreviewWindow() const { return FPreviewWindow; }

    void showPopup() override;
    void hidePopup() override;

private:
    void ShowPreview(int Index);

    TFontsType FFontsType = TrueTypeFonts | RasterFonts | DeviceFonts | OtherFonts;
    QStringList FNoFonts;
    QPointer<TStHintWindow> FPreviewWindow;
};
