// A tree that fills itself from an XML-like text, gives each node's path and can save and
// restore which nodes are expanded and which one is selected.
#pragma once

#include <string_view>

#include <QIcon>
#include <QList>
#include <QTreeWidget>

#include "base/StringList.h"

class TStTreeView : public QTreeWidget {
    Q_OBJECT
public:
    explicit TStTreeView(QWidget* parent = nullptr);

    // Indexes into Images for the four kinds of node that LoadFromXml makes; -1 for none.
    int ImageTag = -1;
    int ImageKey = -1;
    int ImageValue = -1;
    int ImageText = -1;
    QList<QIcon> Images;
    // Releasing the right button selects the node under the mouse.
    bool RightClickSelect = false;

    // The node texts from the root down to Node joined by Separator; empty for no node.
    static QString GetNodePath(const QTreeWidgetItem* Node, const QString& Separator);
    void SaveNodesState();
    void RestoreNodesState();
    // Rebuilds the tree from a Windows-1250 text: one node per element (with its "title"),
    // the attributes of empty elements as name and value nodes, and the text runs.
    void LoadFromXml(std::string_view Text);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QTreeWidgetItem* AddNode(QTreeWidgetItem* Parent, const QString& Text, int Image);

    TStringList FExpanded;
    QString FSelectedPath;
    bool FHasSelected = false;
};
