/*
 * Does the drawing work of the buttons: grey copies, pictures with a transparent colour, embossed
 * text and bevelled frames. In a picture without translucent pixels a corner pixel gives the
 * colour to leave out: GrayBitmap takes the bottom right one and fills its colour with the
 * background, DrawTransparent takes the bottom left one and skips its colour. Frames are built
 * from nested one-pixel bevels.
 */
#include "ui/StDrawUtils.h"

#include <QPainter>
#include <QPainterPath>

// The weights add up to 108, so channels of 0 to 255 give a result in the same range: white gives
// 255, pure green 64 * 255 / 108 = 151 and pure blue 28.
int GrayValue(int red, int green, int blue) { return (32 * red + 64 * green + 12 * blue) / 108; }

namespace {

QRgb GrayRgb(QRgb pixel)
{
    const int g = GrayValue(qRed(pixel), qGreen(pixel), qBlue(pixel));
    return qRgba(g, g, g, qAlpha(pixel));
}

// A partly transparent pixel laid over an opaque background.
QRgb Over(QRgb pixel, QRgb background)
{
    const int a = qAlpha(pixel);
    // With alpha 128, 200 over 100 gives (200 * 128 + 100 * 127) / 255 = 150.
    auto mix = [a](int fg, int bg) { return (fg * a + bg * (255 - a)) / 255; };
    return qRgb(mix(qRed(pixel), qRed(background)), mix(qGreen(pixel), qGreen(background)),
        mix(qBlue(pixel), qBlue(background)));
}

} // namespace

QImage GrayBitmap(const QImage& source, const QColor& Background)
{
    if (source.isNull())
        return {};
    // Indexed pictures get new colours in their table only; the pixels stay as they are and no
    // background is filled in. setColorTable detaches the copy, so source keeps its colours.
    if (source.format() == QImage::Format_Indexed8 || source.format() == QImage::Format_Mono
        || source.format() == QImage::Format_MonoLSB) {
        QImage result = source;
        QList<QRgb> table = result.colorTable();
        for (QRgb& entry : table)
            entry = GrayRgb(entry);
        result.setColorTable(table);
        return result;
    }
    const QImage argb = source.convertToFormat(QImage::Format_ARGB32);
    QImage result(argb.size(), QImage::Format_RGB32);
    // Compared with its alpha included. If this pixel belongs to the drawing itself, its colour is
    // replaced everywhere in the picture.
    const QRgb transparent = argb.pixel(argb.width() - 1, argb.height() - 1);
    const QRgb background = Background.rgb();
    for (int y = 0; y < argb.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            if (in[x] == transparent)
                out[x] = background;
            else
                out[x] = qAlpha(in[x]) == 255 ? GrayRgb(in[x]) | 0xFF000000u
                                              : GrayRgb(Over(in[x], background)) | 0xFF000000u;
        }
    }
    // A new QImage starts with a ratio of 1; without this a high-resolution picture would be drawn
    // larger once grey.
    result.setDevicePixelRatio(source.devicePixelRatio());
    return result;
}

void DrawTransparent(QPainter& painter, QPoint Pos, const QImage& Picture)
{
    if (Picture.isNull())
        return;
    // One pixel that is not opaque is enough to use the picture's own alpha; an alpha channel
    // holding only 255 counts as none.
    bool translucent = false;
    if (Picture.hasAlphaChannel()) {
        const QImage argb = Picture.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < argb.height() && !translucent; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
            for (int x = 0; x < argb.width(); ++x) {
                if (qAlpha(line[x]) != 255) {
                    translucent = true;
                    break;
                }
            }
        }
    }
    if (translucent) {
        painter.drawImage(Pos, Picture);
        return;
    }
    QImage masked = Picture.convertToFormat(QImage::Format_ARGB32);
    // The colour key is applied to a copy, so Picture stays unchanged. An opaque picture in a
    // single colour matches throughout and draws nothing.
    const QRgb transparent = masked.pixel(0, masked.height() - 1);
    for (int y = 0; y < masked.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(masked.scanLine(y));
        for (int x = 0; x < masked.width(); ++x) {
            if (line[x] == transparent)
                line[x] = 0;
        }
    }
    painter.drawImage(Pos, masked);
}

void DrawEmbossedText(
    QPainter& painter, const QRect& Rect, int Flags, const QString& Text, const QPalette& Palette)
{
    const QPen saved = painter.pen();
    // The light copy goes first, one pixel right and down, so that the dark text covers it where
    // they overlap.
    painter.setPen(Palette.color(QPalette::Light));
    painter.drawText(Rect.translated(1, 1), Flags, Text);
    painter.setPen(Palette.color(QPalette::Dark));
    painter.drawText(Rect, Flags, Text);
    painter.setPen(saved);
}

namespace {

// One bevel line: top and left in TopLeft, bottom and right in BottomRight, inside Rect.
void Bevel(
    QPainter& painter, const QRect& r, const QColor& TopLeft, const QColor& BottomRight, TButtonShape Shape)
{
    if (Shape == TButtonShape::bsRect) {
        painter.setPen(TopLeft);
        painter.drawLine(r.left(), r.bottom(), r.left(), r.top());
        painter.drawLine(r.left(), r.top(), r.right(), r.top());
        painter.setPen(BottomRight);
        painter.drawLine(r.right(), r.top(), r.right(), r.bottom());
        painter.drawLine(r.right(), r.bottom(), r.left(), r.bottom());
        return;
    }
    // Straight edges stop 4 pixels short of each corner; the corners are 1-pixel steps.
    const int l = r.left(), t = r.top(), rt = r.right(), b = r.bottom();
    // With the corner at (0, 0) the left edge ends at y 4, the points step through (1, 3), (1, 2),
    // (2, 1) and (3, 1), and the top edge starts at x 4.
    painter.setPen(TopLeft);
    painter.drawLine(l, b - 4, l, t + 4);
    painter.drawLine(l + 4, t, rt - 4, t);
    painter.drawPoint(l + 1, t + 3);
    painter.drawPoint(l + 1, t + 2);
    painter.drawPoint(l + 2, t + 1);
    painter.drawPoint(l + 3, t + 1);
    painter.setPen(BottomRight);
    painter.drawLine(rt, t + 4, rt, b - 4);
    painter.drawLine(rt - 4, b, l + 4, b);
    painter.drawPoint(rt - 1, b - 3);
    painter.drawPoint(rt - 1, b - 2);
    painter.drawPoint(rt - 2, b - 1);
    painter.drawPoint(rt - 3, b - 1);
}

} // namespace

void DrawButtonFrame(QPainter& painter, QRect Rect, const QPalette& Palette, TButtonShape Shape, bool Default,
    bool Thick, bool Pressed)
{
    const QColor frame = Palette.color(QPalette::Shadow);
    const QColor light = Palette.color(QPalette::Light);
    const QColor shadow = Palette.color(QPalette::Dark);
    const QColor face = Palette.color(QPalette::Button);
    QRect r = Rect.adjusted(0, 0, -1, -1);
    // The default ring takes the outermost position and moves the rest of the frame in by one
    // pixel.
    if (Default) {
        Bevel(painter, r, frame, frame, Shape);
        r.adjust(1, 1, -1, -1);
    }
    if (!Pressed) {
        Bevel(painter, r, light, frame, Shape);
        if (Thick)
            Bevel(painter, r.adjusted(1, 1, -1, -1), face, shadow, Shape);
    } else {
        // Pressed swaps the two colours of each bevel, which makes the button look sunk instead of
        // raised.
        Bevel(painter, r, frame, light, Shape);
        if (Thick)
            Bevel(painter, r.adjusted(1, 1, -1, -1), shadow, face, Shape);
    }
}
