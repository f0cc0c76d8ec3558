#include "ui/settings/BoardAppearanceDialog.h"

#include "ui/widgets/Dialogs.h"
#include "ui/widgets/Icons.h"
#include "ui/widgets/MessageBoxes.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString customEntryName = QStringLiteral("カスタム...");

// Colours are told apart by their red, green and blue alone, as the settings file keeps them.
bool sameColor(const QColor& a, const QColor& b)
{
    return rgbIntegerFromColor(a) == rgbIntegerFromColor(b);
}

QIcon swatch(const QColor& color)
{
    QPixmap pixmap(24, 14);
    pixmap.fill(color);
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    return QIcon(pixmap);
}

// The colours of the characters offered in the font dialog: the sixteen standard ones.
std::vector<ColorList::Entry> textColors()
{
    return {{QStringLiteral("黒"), QColor(0, 0, 0)},
            {QStringLiteral("栗色"), QColor(128, 0, 0)},
            {QStringLiteral("緑"), QColor(0, 128, 0)},
            {QStringLiteral("オリーブ"), QColor(128, 128, 0)},
            {QStringLiteral("濃紺"), QColor(0, 0, 128)},
            {QStringLiteral("紫"), QColor(128, 0, 128)},
            {QStringLiteral("青緑"), QColor(0, 128, 128)},
            {QStringLiteral("灰色"), QColor(128, 128, 128)},
            {QStringLiteral("銀色"), QColor(192, 192, 192)},
            {QStringLiteral("赤"), QColor(255, 0, 0)},
            {QStringLiteral("ライム"), QColor(0, 255, 0)},
            {QStringLiteral("黄"), QColor(255, 255, 0)},
            {QStringLiteral("青"), QColor(0, 0, 255)},
            {QStringLiteral("赤紫"), QColor(255, 0, 255)},
            {QStringLiteral("水色"), QColor(0, 255, 255)},
            {QStringLiteral("白"), QColor(255, 255, 255)}};
}

// The dialog lists installed faces only; a face that is not installed here is shown as the
// one that stands in for it.
QFont installedFace(const QFont& font)
{
    if (QFontDatabase::families().contains(font.family()))
        return font;
    QFont shown = font;
    shown.setFamily(QFontInfo(font).family());
    return shown;
}

// The largest point size the size field takes: four digits, more than any screen is high, and
// still drawn by the board (from the characters' outlines).
constexpr int LargestPointSize = 9999;

// The styles every face offers. Where a face lacks one of its own, Qt slants the regular one,
// and thickens it in small characters; the board thickens its large ones itself.
struct StandardStyle
{
    const char* name;
    bool bold;
    bool italic;
};
constexpr StandardStyle standardStyles[] = {{"Regular", false, false},
                                            {"Italic", false, true},
                                            {"Bold", true, false},
                                            {"Bold Italic", true, true}};

// Qt's font dialog set inside our own, so that the colour can sit beside its effects. As a
// dialog of its own it would close itself on Esc, and on Return in its face and style lists;
// here the keys belong to the outer dialog, and whatever would close this part closes that.
class EmbeddedFontDialog : public QFontDialog
{
public:
    explicit EmbeddedFontDialog(QDialog* outer) : QFontDialog(outer), outer(outer)
    {
        setWindowFlags(Qt::Widget);
        setSizeGripEnabled(false);
        setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override { event->ignore(); }

    void done(int result) override
    {
        if (result == QDialog::Accepted)
            outer->accept();
        else
            outer->reject();
    }

private:
    QDialog* outer;
};

} // namespace

// ColorList

ColorList::ColorList(Dialogs& dialogs, const QString& customName, std::vector<Entry> entries,
                     QWidget* parent)
    : QComboBox(parent), dialogs(dialogs)
{
    setIconSize(QSize(24, 14));
    addItem(customName);
    for (const Entry& entry : entries)
        addItem(swatch(entry.color), entry.name, entry.color);
    setCustomColor(Qt::black);
    connect(this, &QComboBox::activated, this, &ColorList::entryActivated);
}

void ColorList::setColor(const QColor& color)
{
    for (int index = 1; index < count(); ++index) {
        if (sameColor(itemData(index).value<QColor>(), color)) {
            setCurrentIndex(index);
            lastIndex = index;
            return;
        }
    }
    setCustomColor(color);
    setCurrentIndex(0);
    lastIndex = 0;
}

QColor ColorList::color() const
{
    return currentIndex() == 0 ? customColor : currentData().value<QColor>();
}

void ColorList::entryActivated(int index)
{
    if (index != 0) {
        lastIndex = index;
        emit colorChosen(color());
        return;
    }
    const QColor initial = lastIndex == 0 ? customColor : itemData(lastIndex).value<QColor>();
    const auto chosen = dialogs.chooseColor(window(), initial);
    if (!chosen) {
        // Cancelled: the colour shown before stays chosen.
        setCurrentIndex(lastIndex);
        return;
    }
    setCustomColor(*chosen);
    lastIndex = 0;
    emit colorChosen(*chosen);
}

void ColorList::setCustomColor(const QColor& color)
{
    customColor = color;
    setItemIcon(0, swatch(color));
}

// BoardFontDialog

BoardFontDialog::BoardFontDialog(Dialogs& dialogs, const BoardFont& initial, QWidget* parent)
    : QDialog(parent), initialFont(initial.font), shownInitialFont(installedFace(initial.font)),
      fontPart(new EmbeddedFontDialog(this)),
      colorPart(new ColorList(dialogs, customEntryName, textColors(), this))
{
    setWindowTitle(QStringLiteral("フォント"));
    findFontParts();
    if (parts.sizeField)
        parts.sizeField->setValidator(new QIntValidator(1, LargestPointSize, parts.sizeField));
    // Qt refills the style list whenever another face is chosen, and sizes the face by the style
    // then chosen. Only once it has chosen one of the face's own styles are the standard ones
    // added, and the style that was chosen before is chosen again.
    if (parts.styleList) {
        connect(parts.styleList->model(), &QAbstractItemModel::modelReset, this,
                [this] { restyling = true; });
        connect(parts.styleList->selectionModel(), &QItemSelectionModel::currentChanged, this,
                &BoardFontDialog::styleChanged);
    }
    if (parts.faceList) {
        connect(parts.faceList->selectionModel(), &QItemSelectionModel::currentChanged, this,
                &BoardFontDialog::faceChanged);
    }
    connect(fontPart, &QFontDialog::currentFontChanged, this, &BoardFontDialog::showSample);

    wantedStyle = {initial.font.weight(), initial.font.italic()};
    fontPart->setCurrentFont(shownInitialFont);
    faceChanged();
    colorPart->setObjectName(QStringLiteral("textColorList"));
    colorPart->setColor(initial.color);

    auto* colorLabel = new QLabel(QStringLiteral("色(&C):"), this);
    colorLabel->setBuddy(colorPart);
    auto* colorRow = new QHBoxLayout;
    colorRow->addWidget(colorLabel);
    colorRow->addWidget(colorPart, 1);
    // The colour belongs with the other effects; should Qt's dialog ever lack its effects box,
    // it stands below it.
    auto* effects = fontPart->findChild<QGroupBox*>();
    auto* effectsLayout = effects ? qobject_cast<QBoxLayout*>(effects->layout()) : nullptr;

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel =
        buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    ok->setObjectName(QStringLiteral("okButton"));
    cancel->setObjectName(QStringLiteral("cancelButton"));
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fontPart);
    if (effectsLayout)
        effectsLayout->addLayout(colorRow);
    else
        layout->addLayout(colorRow);
    layout->addWidget(buttons);
}

// A size of 0, or none, is not taken as some size the teacher did not choose: the dialog says
// what it takes and stays open at the size field.
void BoardFontDialog::accept()
{
    if (parts.sizeField && !parts.sizeField->hasAcceptableInput()) {
        MessageBoxes::showMessage(this,
                                  QStringLiteral("サイズには 1 から %1 までの数を入れてください。")
                                      .arg(LargestPointSize));
        parts.sizeField->setFocus();
        parts.sizeField->selectAll();
        return;
    }
    QDialog::accept();
}

BoardFont BoardFontDialog::selectedFont() const
{
    const QFont shown = fontPart->currentFont();
    // Everything the dialog does not show stays as it came.
    QFont font = initialFont;
    const QString face = currentFace();
    // Left on the face that stands in for the one asked for, the font keeps the name asked for:
    // the settings file then still names the face the teacher chose.
    if (!face.isEmpty() && face != shownInitialFont.family())
        font.setFamily(face);
    const StyleShape shape = currentStyle();
    font.setStyleName(QString());
    font.setWeight(QFont::Weight(shape.weight));
    font.setItalic(shape.italic);
    if (shown.pointSize() > 0)
        font.setPointSize(shown.pointSize());
    font.setUnderline(shown.underline());
    font.setStrikeOut(shown.strikeOut());
    return {font, colorPart->color()};
}

// Qt's dialog names none of its controls. Its face and style fields are read-only and hand the
// focus to their lists; its size field is the one with a validator; the sample sits in a box.
void BoardFontDialog::findFontParts()
{
    QList<QLineEdit*> readOnlyFields;
    for (QLineEdit* field : fontPart->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly)) {
        if (field->validator())
            parts.sizeField = field;
        else if (field->isReadOnly())
            readOnlyFields.append(field);
    }
    if (readOnlyFields.size() == 2) {
        parts.faceField = readOnlyFields[0];
        parts.styleField = readOnlyFields[1];
        parts.faceList = qobject_cast<QListView*>(parts.faceField->focusProxy());
        parts.styleList = qobject_cast<QListView*>(parts.styleField->focusProxy());
    }
    for (QListView* list : fontPart->findChildren<QListView*>(Qt::FindDirectChildrenOnly)) {
        if (list != parts.faceList && list != parts.styleList)
            parts.sizeList = list;
    }
    for (QGroupBox* box : fontPart->findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly)) {
        if (auto* sample = box->findChild<QLineEdit*>())
            parts.sampleField = sample;
        const auto effects = box->findChildren<QCheckBox*>();
        if (effects.size() == 2) {
            effects[0]->setObjectName(QStringLiteral("strikeOutBox"));
            effects[1]->setObjectName(QStringLiteral("underlineBox"));
        }
    }

    const std::pair<QWidget*, const char*> names[] = {
        {parts.faceField, "faceField"},    {parts.faceList, "faceList"},
        {parts.styleField, "styleField"},  {parts.styleList, "styleList"},
        {parts.sizeField, "sizeField"},    {parts.sizeList, "sizeList"},
        {parts.sampleField, "sampleField"}};
    for (const auto& [part, name] : names) {
        if (part)
            part->setObjectName(QLatin1String(name));
    }
}

BoardFontDialog::StyleShape BoardFontDialog::shapeOfStyle(const QString& face, const QString& style)
{
    if (QFontDatabase::styles(face).contains(style))
        return {QFontDatabase::weight(face, style), QFontDatabase::italic(face, style)};
    for (const StandardStyle& standard : standardStyles) {
        if (style == QLatin1String(standard.name))
            return {standard.bold ? QFont::Bold : QFont::Normal, standard.italic};
    }
    return {QFont::Normal, false};
}

QString BoardFontDialog::currentFace() const
{
    return parts.faceList ? parts.faceList->currentIndex().data().toString()
                          : fontPart->currentFont().family();
}

BoardFontDialog::StyleShape BoardFontDialog::currentStyle() const
{
    if (!parts.styleList)
        return {fontPart->currentFont().weight(), fontPart->currentFont().italic()};
    return shapeOfStyle(currentFace(), parts.styleList->currentIndex().data().toString());
}

void BoardFontDialog::offerEveryStyle()
{
    QAbstractItemModel* styles = parts.styleList->model();
    const QString face = currentFace();
    if (face.isEmpty())
        return;
    const QStringList own = QFontDatabase::styles(face);
    for (const StandardStyle& standard : standardStyles) {
        const bool hasIt = std::any_of(own.begin(), own.end(), [&](const QString& style) {
            const StyleShape shape = shapeOfStyle(face, style);
            return style == QLatin1String(standard.name) ||
                   (shape.bold() == standard.bold && shape.italic == standard.italic);
        });
        if (hasIt)
            continue;
        const int row = styles->rowCount();
        styles->insertRows(row, 1);
        styles->setData(styles->index(row, 0), QLatin1String(standard.name));
    }
}

// The style of the face nearest the font's: the same weight if the face has it, else the same
// boldness.
void BoardFontDialog::selectStyle(StyleShape wanted)
{
    if (!parts.styleList)
        return;
    const QAbstractItemModel* styles = parts.styleList->model();
    const QString face = currentFace();
    QModelIndex sameBoldness;
    for (int row = 0; row < styles->rowCount(); ++row) {
        const QModelIndex index = styles->index(row, 0);
        const StyleShape shape = shapeOfStyle(face, index.data().toString());
        if (shape.italic != wanted.italic)
            continue;
        if (shape.weight == wanted.weight) {
            parts.styleList->setCurrentIndex(index);
            return;
        }
        if (!sameBoldness.isValid() && shape.bold() == wanted.bold())
            sameBoldness = index;
    }
    if (sameBoldness.isValid())
        parts.styleList->setCurrentIndex(sameBoldness);
}

void BoardFontDialog::faceChanged()
{
    if (parts.styleList) {
        offerEveryStyle();
        selectStyle(wantedStyle);
    }
    restyling = false;
    showSample();
}

void BoardFontDialog::styleChanged()
{
    if (!restyling)
        wantedStyle = currentStyle();
    showSample();
}

// Qt's sample shows only the face's own styles; ours shows the font as it will be chosen.
void BoardFontDialog::showSample()
{
    if (parts.sampleField)
        parts.sampleField->setFont(selectedFont().font);
}

// BoardAppearanceDialog

BoardAppearanceDialog::BoardAppearanceDialog(Dialogs& dialogs, BoardFont& boardFont,
                                             QColor& boardColor, QWidget* parent)
    : QDialog(parent), dialogs(dialogs), boardFont(boardFont), boardColor(boardColor),
      chosenFont(boardFont), chosenColor(boardColor),
      fontButton(new QPushButton(QStringLiteral("表示フォントの指定(&F)"), this)),
      backgroundLabel(new QLabel(QStringLiteral("背景色の指定"), this)),
      backgroundList(new ColorList(dialogs, customEntryName, backgroundColors(), this)),
      okButton(new QPushButton(QStringLiteral("OK"), this)),
      cancelButton(new QPushButton(QStringLiteral("キャンセル"), this))
{
    setWindowTitle(QStringLiteral("表示フォントと背景色の変更"));
    setFixedSize(227, 153);

    fontButton->setObjectName(QStringLiteral("fontButton"));
    fontButton->setGeometry(32, 8, 153, 25);
    fontButton->setIcon(Icons::command(QStringLiteral("board-appearance")));
    connect(fontButton, &QPushButton::clicked, this, &BoardAppearanceDialog::chooseFont);

    backgroundLabel->setObjectName(QStringLiteral("backgroundLabel"));
    backgroundLabel->setGeometry(24, 46, 102, 16);
    QFont labelFont = backgroundLabel->font();
    labelFont.setBold(true);
    labelFont.setUnderline(true);
    labelFont.setPixelSize(16);
    backgroundLabel->setFont(labelFont);
    // Tall enough for the underline whatever face stands in for the dialog's font.
    backgroundLabel->resize(backgroundLabel->sizeHint().expandedTo(backgroundLabel->size()));

    backgroundList->setObjectName(QStringLiteral("backgroundList"));
    backgroundList->setGeometry(32, 64, 153, 22);
    backgroundList->setColor(chosenColor);
    connect(backgroundList, &ColorList::colorChosen, this,
            &BoardAppearanceDialog::backgroundChosen);

    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setGeometry(16, 96, 91, 25);
    okButton->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton, nullptr, this));
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, &BoardAppearanceDialog::acceptAppearance);

    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setGeometry(112, 96, 89, 25);
    cancelButton->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton, nullptr, this));
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

const std::vector<ColorList::Entry>& BoardAppearanceDialog::backgroundColors()
{
    static const std::vector<ColorList::Entry> colors = [] {
        const struct
        {
            const char16_t* name;
            qint32 value;
        } table[] = {
            {u"clBlack", 0},        {u"clMaroon", 128},          {u"clGreen", 32768},
            {u"clOlive", 32896},    {u"clNavy", 8388608},        {u"clPurple", 8388736},
            {u"clTeal", 8421376},   {u"clGray", 8421504},        {u"clSilver", 12632256},
            {u"clRed", 255},        {u"clLime", 65280},          {u"clYellow", 65535},
            {u"clBlue", 16711680},  {u"clFuchsia", 16711935},    {u"clAqua", 16776960},
            {u"clWhite", 16777215}, {u"clMoneyGreen", 12639424}, {u"clSkyBlue", 15780518},
            {u"clCream", 15793151}, {u"clMedGray", 10789024},
        };
        std::vector<ColorList::Entry> entries;
        for (const auto& [name, value] : table)
            entries.push_back({QString::fromUtf16(name), colorFromRgbInteger(value)});
        return entries;
    }();
    return colors;
}

void BoardAppearanceDialog::chooseFont()
{
    const auto chosen = dialogs.chooseFont(this, chosenFont);
    if (chosen)
        chosenFont = *chosen;
}

void BoardAppearanceDialog::backgroundChosen(const QColor& color)
{
    chosenColor = color;
}

void BoardAppearanceDialog::acceptAppearance()
{
    boardFont = chosenFont;
    boardColor = chosenColor;
    accept();
}

bool runBoardAppearanceDialog(Dialogs& dialogs, QWidget* parent, BoardFont& boardFont,
                              QColor& boardColor)
{
    BoardAppearanceDialog dialog(dialogs, boardFont, boardColor, parent);
    return dialog.exec() == QDialog::Accepted;
}
