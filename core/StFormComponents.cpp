/*
 * Walks a window's object tree and calls back for named objects, stopping below those that own
 * their components. Frame marks, tags, alignment and position are kept as dynamic Qt properties,
 * so no widget subclass is needed; a value never set reads as 0, which is alNone or poDesigned for
 * the two enums.
 */
#include "core/StFormComponents.h"

#include <QMenu>
#include <QObject>
#include <QVariant>
#include <QWidget>

namespace {

constexpr const char* FrameProperty = "stFrame";
constexpr const char* TagProperty = "tag";
constexpr const char* AlignProperty = "stAlign";
constexpr const char* PositionProperty = "stPosition";

bool OwnsItsComponents(const QObject* object)
{
    const auto* widget = qobject_cast<const QWidget*>(object);
    if (!widget)
        return false;
    if (widget->property(FrameProperty).toBool())
        return true;
    // A QMenu counts as a window in Qt; without this exception its actions would not be visited.
    return widget->isWindow() && !qobject_cast<const QMenu*>(widget);
}

void Visit(QObject* parent, const std::function<void(QObject*)>& visit)
{
    // The callback must not add or remove children of parent, because this loop runs over the live
    // child list.
    for (QObject* child : parent->children()) {
        const QString name = child->objectName();
        // Qt's own parts (a tab widget's page stack) hold our components: look inside them.
        if (!name.isEmpty() && !name.startsWith(QLatin1String("qt_")))
            visit(child);
        // The frame or dialog itself has had its visit by now; just its content is skipped.
        if (!OwnsItsComponents(child))
            Visit(child, visit);
    }
}

} // namespace

void ForEachOwnedComponent(QWidget* form, const std::function<void(QObject*)>& visit)
{
    if (form)
        Visit(form, visit);
}

void MarkAsFrame(QWidget* widget) { widget->setProperty(FrameProperty, true); }

void SetTag(QObject* component, int tag) { component->setProperty(TagProperty, tag); }

int Tag(const QObject* component) { return component->property(TagProperty).toInt(); }

void SetAlign(QWidget* control, TAlign align)
{
    control->setProperty(AlignProperty, static_cast<int>(align));
}

TAlign Align(const QWidget* control) { return static_cast<TAlign>(control->property(AlignProperty).toInt()); }

void SetFormPosition(QWidget* form, TFormPosition position)
{
    form->setProperty(PositionProperty, static_cast<int>(position));
}

TFormPosition FormPosition(const QWidget* form)
{
    return static_cast<TFormPosition>(form->property(PositionProperty).toInt());
}
