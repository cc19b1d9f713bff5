// A report list that sorts itself by a clicked column (numbers, dates and text each compared in
// their own way), shows the direction as a header arrow and offers a menu that copies one
// column of the selected row.
#pragma once

#include <functional>

#include <QMenu>
#include <QPointer>
#include <QTreeWidget>

// The column comparison of two cell texts: whole numbers (decimal or hexadecimal, signed) by
// value, else date-times of the locale when either text is one, else the locale's text order.
// Negative, zero or positive.
int CompareListTexts(const QString& a, const QString& b);

class TStListView : public QTreeWidget {
    Q_OBJECT
public:
    explicit TStListView(QWidget* parent = nullptr);

    // Setting it redraws the header arrows; it does not sort again.
    bool AscendingOrder() const { return FAscending; }
    void SetAscendingOrder(bool Value);
    // The column last sorted by, -1 before any.
    int SortedOn() const { return FSortedOn; }
    QMenu* CopySubItem() const { return FCopySubItem; }
    // The menu gets one entry per column; each copies that column of the selected row.
    void SetCopySubItem(QMenu* Value);

    // Sorts the last sorted column again in the current direction, or column 0 in the direction
    // DefaultAscending.
    virtual void Resort(bool DefaultAscending);
    // What a click on the header of Column does.
    void ColumnClick(int Column);
    // Raised after the list was sorted by a header click.
    std::function<void(int Column)> OnColumnClick;

    // A row of cells: the caption, then the sub-items.
    QTreeWidgetItem* AddItem(const QStringList& Cells);

protected:
    void changeEvent(QEvent* event) override;

private:
    void SortBy(int Column);
    void SetArrows(int Column);
    void FillCopyMenu();

    bool FAscending = true;
    int FSortedOn = -1;
    int FSortColumn = 0;
    QPointer<QMenu> FCopySubItem;
};
