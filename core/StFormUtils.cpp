/*
 * Changes one attribute of each widget's current font and sets the result back, so the other
 * attributes keep their values.
 */
#include "core/StFormUtils.h"

#include <functional>

#include <QFont>
#include <QToolBar>
#include <QWidget>

#include "core/QtText.h"
#include "core/StFormComponents.h"

namespace {

void ApplyToAll(QWidget* form, const std::function<void(QFont&)>& change)
{
    if (!form)
        return;
    ForEachOwnedComponent(form, [&](QObject* component) {
        auto* widget = qobject_cast<QWidget*>(component);
        // Only the tool bar itself is passed over; its named child widgets are still visited and
        // changed.
        if (!widget || qobject_cast<QToolBar*>(widget))
            return;
        QFont font = widget->font();
        change(font);
        widget->setFont(font);
    });
    QFont font = form->font();
    change(font);
    form->setFont(font);
}

} // namespace

void ApplyFontName(QWidget* form, std::string_view name)
{
    const QString family = ToQString(name);
    ApplyToAll(form, [&](QFont& font) { font.setFamily(family); });
}

void ApplyFontSize(QWidget* form, int size)
{
    // QFont accepts only point sizes above 0, so other values leave the fonts as they are.
    if (size <= 0)
        return;
    ApplyToAll(form, [&](QFont& font) { font.setPointSize(size); });
}
