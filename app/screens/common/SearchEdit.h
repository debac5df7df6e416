#pragma once

#include <QLineEdit>

class QAction;

// A search edit: the prompt inside, a search button at the right; the button and the Return key
// ask for a search with the text typed.
class SearchEdit : public QLineEdit {
    Q_OBJECT
public:
    SearchEdit(const QString& objectName, const QString& prompt, QWidget* parent);

    // Presses the search button.
    void triggerSearch();
    QAction* searchButton() const { return search_; }

signals:
    void searchRequested(const QString& text);

private:
    QAction* search_ = nullptr;
};
