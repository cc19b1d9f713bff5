// Drawing routines the system's own buttons, tabs and menus share: the grey conversion, the
// embossed caption, the bevelled frames and pictures drawn without their transparent colour.
#pragma once

#include <QColor>
#include <QImage>
#include <QPalette>
#include <QRect>
#include <QString>

class QPainter;

enum class TButtonShape { bsRect, bsRoundRect };

// (32 red + 64 green + 12 blue) / 108, integer division.
int GrayValue(int red, int green, int blue);

// The grey copy of a picture. A palette picture has every palette entry turned grey. Otherwise
// the colour of the bottom-right pixel is the transparent one: those pixels become Background,
// every other pixel its grey (a partly transparent pixel is first laid over Background).
QImage GrayBitmap(const QImage& source, const QColor& Background);

// Draws Picture at Pos leaving out its transparent colour: the alpha channel of a picture that
// has transparent pixels, otherwise the colour of its bottom-left pixel.
void DrawTransparent(QPainter& painter, QPoint Pos, const QImage& Picture);

// The text once in the highlight colour 1 pixel right and down, then in the shadow colour in
// place.
void DrawEmbossedText(
    QPainter& painter, const QRect& Rect, int Flags, const QString& Text, const QPalette& Palette);

// The button bevel: outer line highlight top-left and frame colour bottom-right, an inner
// shadow line when Thick; Pressed swaps them; a default button gets a frame outline first.
void DrawButtonFrame(QPainter& painter, QRect Rect, const QPalette& Palette, TButtonShape Shape, bool Default,
    bool Thick, bool Pressed);
