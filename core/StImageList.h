// An image list filled by image names from the picture library: each name gives a normal and a
// disabled picture of the list's size.
#pragma once

#include <string_view>
#include <vector>

#include <QIcon>
#include <QImage>
#include <QObject>
#include <QPixmap>

#include "base/StringList.h"

class TStImageList : public QObject {
    Q_OBJECT

public:
    explicit TStImageList(QObject* parent = nullptr, int width = 16, int height = 16);

    // Image names; a blank line gives no image, so the names after it move up. Changing the list
    // rebuilds nothing by itself.
    TStringList Resources;
    void SetResources(const TStringList& names) { Resources.Assign(names); }

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }

    // Recreates the normal (or disabled) pictures from Resources. Rebuilding the normal ones
    // discards the disabled ones, which are loaded again when first asked for. Does nothing
    // while no application core exists.
    void Rebuild(bool disabled = false);

    int Count() const { return static_cast<int>(FNormal.size()); }
    QPixmap Image(int index) const;
    QPixmap DisabledImage(int index);
    // The normal picture; in QIcon::Disabled mode the disabled one, loaded when first drawn.
    QIcon Icon(int index);
    QIcon DisabledIcon(int index);
    // Index of the image of name (letters compared without case), or -1.
    int IndexOfName(std::string_view name) const;
    // Adds name when missing and returns its index; the images are not rebuilt.
    int AddName(std::string_view name);
    // How often the disabled pictures were loaded.
    int DisabledLoads() const { return FDisabledLoads; }

    // B centred on a picture of the given size (larger ones cut off at the edges); the colour of
    // its top-left pixel becomes transparent unless B has an alpha channel of its own.
    static QPixmap FitImage(const QImage& picture, int width, int height);

signals:
    void changed();

private:
    std::vector<QPixmap> Build(bool enabled) const;

    int FWidth;
    int FHeight;
    std::vector<QPixmap> FNormal;
    std::vector<QPixmap> FDisabled;
    bool FHasDisabled = false;
    int FDisabledLoads = 0;
};
