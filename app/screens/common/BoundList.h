#pragma once

#include <QScrollArea>
#include <QVector>

class ListRow;
class Query;
class QVBoxLayout;

// A list whose rows are ListRows (named "0", "1", ...) with alternating colours. Bound to a
// query, row i shows row i of the query, and tapping row i makes row i the query's current row
// before rowClicked is emitted, so the handler reads the tapped row from the query.
class BoundList : public QScrollArea {
    Q_OBJECT
public:
    explicit BoundList(QWidget* parent, int rowHeight = 54);

    void bind(Query* query) { query_ = query; }
    Query* query() const { return query_; }

    void clear();
    ListRow* addRow();
    int rowCount() const { return static_cast<int>(rows_.size()); }
    ListRow* row(int index) const;
    int rowHeight() const { return rowHeight_; }
    void setRowHeight(int height) { rowHeight_ = height; }
    void setAlternatingColors(bool on) { alternating_ = on; }

    // Suspend and resume repainting while the rows are added.
    void beginUpdate();
    void endUpdate();

    // Taps row i as a member would (makes it current, emits rowClicked).
    void tapRow(int index, const QString& objectName = QString());

    // The widget holding the rows (children "0", "1", ...); flows look rows up here.
    QWidget* rowHolder() const { return holder_; }

signals:
    // `ItemClickEx`: the query (when bound) already stands on the tapped row.
    void rowClicked(int index, const QString& objectName);

private:
    Query* query_ = nullptr;
    QWidget* holder_ = nullptr;
    QVBoxLayout* layout_ = nullptr;
    QVector<ListRow*> rows_;
    int rowHeight_;
    bool alternating_ = true;
};
