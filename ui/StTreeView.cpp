/*
 * A tree whose nodes are known by their path of texts, so its state can be saved, the tree rebuilt
 * with new items, and the state put back. Loading runs the text through a parser whose callbacks
 * add nodes as tags and text runs arrive, with a stack of open elements giving the parent. Saving
 * must come before the rebuild and restoring after it.
 */
#include "ui/StTreeView.h"

#include <vector>

#include <QMouseEvent>
#include <QTreeWidgetItemIterator>

#include "core/QtText.h"
#include "engine/StXmlParser.h"

namespace {

const QString PathSeparator = QStringLiteral("\\");

} // namespace

TStTreeView::TStTreeView(QWidget* parent)
    : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
}

QString TStTreeView::GetNodePath(const QTreeWidgetItem* Node, const QString& Separator)
{
    QStringList parts;
    for (; Node; Node = Node->parent())
        parts.prepend(Node->text(0));
    return parts.join(Separator);
}

void TStTreeView::SaveNodesState()
{
    // The list is used as name and value pairs: an expanded node b under a is kept as "a\b=1".
    FExpanded.Clear();
    QTreeWidgetItem* selected = currentItem();
    FHasSelected = selected != nullptr;
    FSelectedPath = FHasSelected ? GetNodePath(selected, PathSeparator) : QString();
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        if ((*it)->isExpanded())
            FExpanded.Add(FromQString(GetNodePath(*it, PathSeparator)) + "=1");
    }
}

void TStTreeView::RestoreNodesState()
{
    QTreeWidgetItem* selected = nullptr;
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        // Siblings with equal texts share a path: if one was expanded, all of them are expanded
        // here, and the first in tree order becomes the selected one.
        const QString path = GetNodePath(*it, PathSeparator);
        // Names are matched without regard to case by the list itself.
        if (FExpanded.Values(FromQString(path)) == "1")
            (*it)->setExpanded(true);
        if (FHasSelected && !selected && path.compare(FSelectedPath, Qt::CaseInsensitive) == 0)
            selected = *it;
    }
    if (selected) {
        setCurrentItem(selected);
        scrollToItem(selected);
    }
}

QTreeWidgetItem* TStTreeView::AddNode(QTreeWidgetItem* Parent, const QString& Text, int Image)
{
    auto* node = Parent ? new QTreeWidgetItem(Parent) : new QTreeWidgetItem(this);
    node->setText(0, Text);
    // An index of -1 or past the end of Images leaves the node without an icon.
    if (Image >= 0 && Image < Images.size())
        node->setIcon(0, Images[Image]);
    return node;
}

void TStTreeView::LoadFromXml(std::string_view Text)
{
    clear();
    // The elements not yet closed, innermost last; the tree owns the items. An empty stack means a
    // top-level node.
    std::vector<QTreeWidgetItem*> open;
    TStXmlParser parser;
    parser.OnTag = [&](TStSgmlParser&, const std::string& Tag, const std::string& Name,
                       const TStringList& Params, const TStringList& Values, bool) {
        // Tags such as "?xml" make no node and are not pushed, as no closing tag follows them.
        if (Name.empty() || Name[0] == '?')
            return;
        // A closing tag ends the innermost element without comparing names; a surplus one is
        // ignored.
        if (Name[0] == '/') {
            if (!open.empty())
                open.pop_back();
            return;
        }
        QString caption = ToQString(Name);
        const std::string title = GetTagParam(Params, Values, "title");
        if (!title.empty())
            caption += QStringLiteral(" \"") + ToQString(title) + QLatin1Char('"');
        QTreeWidgetItem* node = AddNode(open.empty() ? nullptr : open.back(), caption, ImageTag);
        // An empty element has no closing tag, so it must not be pushed. For <a><b c="1"/></a> the
        // tree is a, under it b, then c, then 1.
        if (Tag.size() >= 2 && Tag.compare(Tag.size() - 2, 2, "/>") == 0) {
            for (int i = 0; i < Params.Count() && i < Values.Count(); ++i) {
                QTreeWidgetItem* key = AddNode(node, ToQString(Params[i]), ImageKey);
                AddNode(key, ToQString(Values[i]), ImageValue);
            }
        } else {
            open.push_back(node);
        }
    };
    parser.OnText = [&](TStSgmlParser&, const std::string& Run, bool) {
        AddNode(open.empty() ? nullptr : open.back(), ToQString(Run), ImageText);
    };
    parser.Execute(Text);
    if (topLevelItemCount() > 0)
        topLevelItem(0)->setExpanded(true);
}

void TStTreeView::mousePressEvent(QMouseEvent* event)
{
    // The right button selects only on release, and only when asked to.
    if (event->button() == Qt::RightButton)
        return;
    QTreeWidget::mousePressEvent(event);
}

void TStTreeView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton && RightClickSelect) {
        // A release over empty space finds no node and keeps the current one.
        if (QTreeWidgetItem* node = itemAt(event->position().toPoint()))
            setCurrentItem(node);
    }
    QTreeWidget::mouseReleaseEvent(event);
}
