#pragma once

#include "core/shell/HelpFile.h"

#include <QSet>
#include <QWidget>

class HelpBrowser;
class QLineEdit;
class QListWidget;
class QTabWidget;
class QTextBrowser;
class QTreeWidget;

// The program's help: an HTML file shown beside its contents and its index. The contents list
// the file's headings; the index lists its keywords, each an anchor named "index:" followed by
// the keyword, placed where the keyword is explained. Links within the file move within it;
// links to web pages open in the browser.
class HelpWindow : public QWidget
{
    Q_OBJECT

public:
    explicit HelpWindow(QWidget* parent = nullptr);

    // Reads the file afresh and shows it; when it is missing or is no help text (see HelpFile),
    // the window keeps what it showed.
    HelpFile::ReadResult::Outcome openFile(const QString& path);
    // Brings the contents to the front and the text to its beginning.
    void showContents();

    // What the lists hold: a title and the anchor of the text it leads to.
    struct Entry
    {
        QString title;
        QString anchor;
    };
    QList<Entry> contents() const { return contentsEntries; }
    QList<Entry> index() const { return indexEntries; }
    // Moves the text to an anchor of the file; false when it has none of that name.
    bool showAnchor(const QString& anchor);
    QTextBrowser& text();
    QTabWidget& lists() { return *tabs; }

private:
    void collectEntries();
    void fillContents();
    void fillIndex();
    void filterIndex(const QString& typed);

    HelpBrowser* browser;
    QTabWidget* tabs;
    QTreeWidget* contentsTree;
    QLineEdit* indexFilter;
    QListWidget* indexList;
    QList<Entry> contentsEntries;
    QList<int> contentsLevels;
    QList<Entry> indexEntries;
    QSet<QString> allAnchors;
};
