/*
 * Shows one HTML help page beside two lists that lead into it. Opening a file hands the browser
 * the file's path and base address, then the HTML, and walks the parsed document for its anchors;
 * both lists are rebuilt from what that walk finds. Each list row carries its anchor as item data,
 * and a click, an activation or Return in the filter passes it to showAnchor. That method scrolls
 * just to names gathered from the page now shown, so lists and text have to be renewed together.
 */
#include "ui/shell/HelpWindow.h"

#include <QCollator>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Cut from the front of an anchor's name to make the row's title: "index:abc" is listed as "abc",
// while the entry keeps the whole name to scroll to.
const QString indexPrefix = QStringLiteral("index:");
constexpr int anchorRole = Qt::UserRole;

} // namespace

// The help's text: it reads the help's own pictures and nothing else. A text browser would
// otherwise read whatever file an <img> or a link names, a device or a pipe included.
class HelpBrowser : public QTextBrowser
{
public:
    // Has to be set before the HTML, because the pictures asked for while the page is laid out are
    // looked up by this path.
    void setHelpFile(const QString& path) { helpFile = path; }

    // Whatever is refused is answered all the same, with an empty picture: the text document
    // and its image handler would otherwise read the file themselves.
    QVariant loadResource(int type, const QUrl& name) override
    {
        if (type == QTextDocument::ImageResource && !helpFile.isEmpty()) {
            // Holds no bytes when the picture is refused; bytes that do not decode as an image end
            // in the same empty picture below.
            const std::optional<QByteArray> bytes = HelpFile::readPicture(helpFile, name);
            QImage picture;
            if (bytes && picture.loadFromData(*bytes))
                return picture;
            picture = QImage(1, 1, QImage::Format_ARGB32);
            picture.fill(Qt::transparent);
            return picture;
        }
        return QByteArray(); // the help is one page: no other page or style sheet is read
    }

private:
    QString helpFile;
};

HelpWindow::HelpWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), browser(new HelpBrowser), tabs(new QTabWidget),
      contentsTree(new QTreeWidget), indexFilter(new QLineEdit), indexList(new QListWidget)
{
    setWindowTitle(QStringLiteral("トビラコ ヘルプ"));
    resize(880, 640);

    browser->setOpenExternalLinks(true);
    contentsTree->setHeaderHidden(true);
    indexFilter->setPlaceholderText(QStringLiteral("キーワードを入力"));
    indexFilter->setClearButtonEnabled(true);

    auto* indexPage = new QWidget;
    auto* indexLayout = new QVBoxLayout(indexPage);
    indexLayout->setContentsMargins(4, 4, 4, 4);
    indexLayout->addWidget(indexFilter);
    indexLayout->addWidget(indexList);
    tabs->addTab(contentsTree, QStringLiteral("目次"));
    tabs->addTab(indexPage, QStringLiteral("索引"));

    auto* splitter = new QSplitter(Qt::Horizontal);
    splitter->addWidget(tabs);
    splitter->addWidget(browser);
    // Extra width goes to the text when the window grows; the lists have no stretch of their own.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({240, 640});
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);

    connect(contentsTree, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { showAnchor(item->data(0, anchorRole).toString()); });
    // Activation brings in the keyboard. Where the desktop activates on a single click, both
    // signals come and the second scroll ends at the same place.
    connect(contentsTree, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { showAnchor(item->data(0, anchorRole).toString()); });
    connect(indexList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { showAnchor(item->data(anchorRole).toString()); });
    connect(indexList, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { showAnchor(item->data(anchorRole).toString()); });
    connect(indexFilter, &QLineEdit::textChanged, this, &HelpWindow::filterIndex);
    // Return takes the first row the filter has left visible, as if it had been clicked; with no
    // such row nothing happens.
    connect(indexFilter, &QLineEdit::returnPressed, this, [this] {
        for (int row = 0; row < indexList->count(); ++row) {
            if (!indexList->item(row)->isHidden()) {
                indexList->setCurrentRow(row);
                showAnchor(indexList->item(row)->data(anchorRole).toString());
                return;
            }
        }
    });
}

HelpFile::ReadResult::Outcome HelpWindow::openFile(const QString& path)
{
    // Nothing of the window has been touched yet, so a failed read can return with page, lists and
    // anchors still matching.
    const HelpFile::ReadResult file = HelpFile::read(path);
    if (file.outcome != HelpFile::ReadResult::Outcome::Read)
        return file.outcome;
    // Pictures the help names beside itself are found beside the file.
    const QString absolutePath = QFileInfo(path).absoluteFilePath();
    browser->setHelpFile(absolutePath);
    browser->document()->setBaseUrl(QUrl::fromLocalFile(absolutePath));
    browser->setHtml(file.html);
    // The order matters: the entries come from the document setHtml has just parsed, and the two
    // lists are filled from the entries.
    collectEntries();
    fillContents();
    fillIndex();
    return file.outcome;
}

// Defined here because turning a HelpBrowser into a QTextBrowser needs the full class, which the
// header just names.
QTextBrowser& HelpWindow::text()
{
    return *browser;
}

void HelpWindow::showContents()
{
    // Tab 0 is the contents because the constructor adds it first.
    tabs->setCurrentIndex(0);
    browser->moveCursor(QTextCursor::Start);
    browser->ensureCursorVisible();
}

bool HelpWindow::showAnchor(const QString& anchor)
{
    // Checked here because scrollToAnchor does not report whether it found the name.
    if (!allAnchors.contains(anchor))
        return false;
    browser->scrollToAnchor(anchor);
    return true;
}

// Headings carry their anchor in front of their text; index anchors stand anywhere.
void HelpWindow::collectEntries()
{
    // contentsEntries and contentsLevels run in parallel, one level for each entry, so they are
    // cleared and appended to together.
    contentsEntries.clear();
    contentsLevels.clear();
    indexEntries.clear();
    allAnchors.clear();
    for (QTextBlock block = browser->document()->begin(); block.isValid(); block = block.next()) {
        // 0 for a block that is no heading.
        const int level = block.blockFormat().headingLevel();
        bool headingListed = false;
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            for (const QString& name : fragment.fragment().charFormat().anchorNames()) {
                allAnchors.insert(name);
                if (name.startsWith(indexPrefix)) {
                    // A heading's first anchor without the prefix makes its entry; further ones
                    // are merely known to showAnchor. A heading with no such anchor is not listed.
                    indexEntries.append({name.mid(indexPrefix.size()), name});
                } else if (level > 0 && !headingListed) {
                    contentsEntries.append({block.text().trimmed(), name});
                    contentsLevels.append(level);
                    headingListed = true;
                }
            }
        }
    }
    QCollator collator{QLocale(QLocale::Japanese)};
    // Keywords that compare equal stay in the order of the text.
    std::stable_sort(indexEntries.begin(), indexEntries.end(),
                     [&collator](const Entry& a, const Entry& b) {
                         return collator.compare(a.title, b.title) < 0;
                     });
}

void HelpWindow::fillContents()
{
    contentsTree->clear();
    // The headings above the current one, each with its level.
    QList<std::pair<int, QTreeWidgetItem*>> enclosing;
    for (qsizetype i = 0; i < contentsEntries.size(); ++i) {
        const int level = contentsLevels.at(i);
        // Leaves the nearest heading of a smaller level as the parent. With levels 1, 2, 2, 3, 1
        // the second 2 drops the first and hangs under the 1, the 3 goes under that second 2, and
        // the last 1 empties the list and stands at the top.
        while (!enclosing.isEmpty() && enclosing.last().first >= level)
            enclosing.removeLast();
        auto* item = enclosing.isEmpty() ? new QTreeWidgetItem(contentsTree)
                                         : new QTreeWidgetItem(enclosing.last().second);
        item->setText(0, contentsEntries.at(i).title);
        item->setData(0, anchorRole, contentsEntries.at(i).anchor);
        enclosing.append({level, item});
    }
    contentsTree->expandAll();
}

void HelpWindow::fillIndex()
{
    indexList->clear();
    for (const Entry& entry : indexEntries) {
        auto* item = new QListWidgetItem(entry.title, indexList);
        item->setData(anchorRole, entry.anchor);
    }
    // New rows start visible, so what is still typed in the filter is applied again.
    filterIndex(indexFilter->text());
}

void HelpWindow::filterIndex(const QString& typed)
{
    for (int row = 0; row < indexList->count(); ++row) {
        QListWidgetItem* item = indexList->item(row);
        // An empty or blank filter shows every row, since each text contains the empty string.
        item->setHidden(!item->text().contains(typed.trimmed(), Qt::CaseInsensitive));
    }
}
