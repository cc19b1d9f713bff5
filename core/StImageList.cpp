/*
 * Turns image names into pixmaps of one size and hands them out by index or as icons. Rebuild
 * reads the normal pictures through AppCore; the disabled set is read on the first request for one
 * and dropped at the next normal rebuild. An index counts non-blank names only, in Build and
 * IndexOfName alike, so both must skip the same lines.
 */
#include "core/StImageList.h"

#include <QIconEngine>
#include <QPainter>
#include <QPointer>

#include "base/CodePage.h"
#include "base/SysUtils.h"
#include "core/StAppCore.h"

namespace {

// Draws the list's normal picture, and its disabled one only when a disabled look is asked for.
class TStImageIconEngine : public QIconEngine {
public:
    TStImageIconEngine(TStImageList* list, int index, QPixmap normal)
        : FList(list)
        , FIndex(index)
        , FNormal(std::move(normal))
    {
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override
    {
        QPixmap picture = FNormal;
        if (mode == QIcon::Disabled && FList) {
            // The first disabled drawing can load the whole disabled set here. An index beyond
            // that set gives a null pixmap, and the normal picture is used.
            const QPixmap disabled = FList->DisabledImage(FIndex);
            if (!disabled.isNull())
                picture = disabled;
        }
        // Shrinks only: a 16 x 16 picture asked for at 24 x 24 stays 16 x 16, and paint centres it
        // with a margin of 4.
        if (picture.width() > size.width() || picture.height() > size.height())
            picture = picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        return picture;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const QPixmap picture = pixmap(rect.size(), mode, state);
        painter->drawPixmap(rect.x() + (rect.width() - picture.width()) / 2,
            rect.y() + (rect.height() - picture.height()) / 2, picture);
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        return FNormal.size().boundedTo(size);
    }

    QIconEngine* clone() const override { return new TStImageIconEngine(FList, FIndex, FNormal); }

private:
    // Becomes null when the list is deleted, so an icon that outlives it keeps drawing FNormal.
    QPointer<TStImageList> FList;
    int FIndex;
    // The picture at the time the icon was made; a later Rebuild does not change it.
    QPixmap FNormal;
};

} // namespace

TStImageList::TStImageList(QObject* parent, int width, int height)
    : QObject(parent)
    , FWidth(width)
    , FHeight(height)
{
}

QPixmap TStImageList::FitImage(const QImage& picture, int width, int height)
{
    QImage canvas(width, height, QImage::Format_ARGB32);
    if (picture.isNull()) {
        canvas.fill(Qt::transparent);
        return QPixmap::fromImage(canvas);
    }
    const bool alpha = picture.hasAlphaChannel();
    const QColor mask = alpha ? QColor(Qt::transparent) : picture.pixelColor(0, 0);
    canvas.fill(mask);
    {
        // The block ends the painter before the pixels are edited. A 20-pixel picture on a
        // 16-pixel canvas starts at -2 and loses 2 pixels on each side.
        QPainter painter(&canvas);
        painter.drawImage((width - picture.width()) / 2, (height - picture.height()) / 2, picture);
    }
    if (!alpha) {
        const QRgb key = mask.rgb();
        // Pixels of the key colour are cleared inside the picture too, not just around it; alpha
        // is masked out of the comparison.
        for (int y = 0; y < height; ++y) {
            auto* line = reinterpret_cast<QRgb*>(canvas.scanLine(y));
            for (int x = 0; x < width; ++x)
                if ((line[x] & 0xFFFFFFu) == (key & 0xFFFFFFu))
                    line[x] = 0;
        }
    }
    return QPixmap::fromImage(canvas);
}

std::vector<QPixmap> TStImageList::Build(bool enabled) const
{
    std::vector<QPixmap> images;
    for (const std::string& name : Resources) {
        if (Trim(name).empty())
            continue;
        // A picture that cannot be read stays null and FitImage makes it a transparent image, so
        // later indexes do not shift.
        QImage picture;
        AppCore->LoadImage(name, picture, enabled);
        images.push_back(FitImage(picture, FWidth, FHeight));
    }
    return images;
}

void TStImageList::Rebuild(bool disabled)
{
    if (!disabled) {
        FDisabled.clear();
        FHasDisabled = false;
    }
    if (!AppCore)
        return;
    if (disabled) {
        FDisabled = Build(false);
        FHasDisabled = true;
        ++FDisabledLoads;
    } else {
        FNormal = Build(true);
    }
    emit changed();
}

QPixmap TStImageList::Image(int index) const
{
    if (index < 0 || index >= Count())
        return {};
    return FNormal[static_cast<std::size_t>(index)];
}

QPixmap TStImageList::DisabledImage(int index)
{
    // Without a core Rebuild leaves the flag false, so the load is tried again at the next
    // request.
    if (!FHasDisabled)
        Rebuild(true);
    if (index < 0 || index >= static_cast<int>(FDisabled.size()))
        return {};
    return FDisabled[static_cast<std::size_t>(index)];
}

QIcon TStImageList::Icon(int index)
{
    QPixmap normal = Image(index);
    if (normal.isNull())
        return {};
    return QIcon(new TStImageIconEngine(this, index, std::move(normal)));
}

QIcon TStImageList::DisabledIcon(int index) { return QIcon(DisabledImage(index)); }

// With the lines "open", blank and "save", the index of "save" is 1.
int TStImageList::IndexOfName(std::string_view name) const
{
    int index = 0;
    for (const std::string& entry : Resources) {
        if (Trim(entry).empty())
            continue;
        if (AnsiSameText(entry, name))
            return index;
        ++index;
    }
    return -1;
}

int TStImageList::AddName(std::string_view name)
{
    const int index = IndexOfName(name);
    if (index >= 0)
        return index;
    Resources.Add(name);
    return IndexOfName(name);
}
