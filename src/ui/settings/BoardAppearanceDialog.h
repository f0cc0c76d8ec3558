#pragma once

#include "core/settings/BoardFont.h"

#include <QComboBox>
#include <QDialog>

#include <functional>
#include <optional>
#include <vector>

class Dialogs;
class QFontDialog;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;

// A drop-down list of colours, each with its swatch and name, after a custom entry that asks
// the colour dialog for any other colour. A colour not in the list shows as the custom entry.
class ColorList : public QComboBox
{
    Q_OBJECT

public:
    struct Entry
    {
        QString name;
        QColor color;
    };

    // The custom entry asks the dialogs' colour chooser.
    ColorList(Dialogs& dialogs, const QString& customName, std::vector<Entry> entries,
              QWidget* parent = nullptr);

    void setColor(const QColor& color);
    QColor color() const;

signals:
    // The user chose a colour (a named one, or a custom one confirmed in the colour dialog).
    void colorChosen(const QColor& color);

private:
    void entryActivated(int index);
    void setCustomColor(const QColor& color);

    Dialogs& dialogs;
    QColor customColor;
    int lastIndex = 0;
};

// The font dialog with its effects: face, style, size, underline, strike-out and the colour
// of the characters. Every face offers regular, italic, bold and bold italic; the size goes up
// to four digits and must be given; Return confirms it as OK does.
class BoardFontDialog : public QDialog
{
    Q_OBJECT

public:
    BoardFontDialog(Dialogs& dialogs, const BoardFont& initial, QWidget* parent = nullptr);

    BoardFont selectedFont() const;

    // Refuses a size field without a size, saying so.
    void accept() override;

private:
    struct StyleShape
    {
        int weight;
        bool italic;

        bool bold() const { return weight >= QFont::DemiBold; }
    };

    // The controls of Qt's dialog that ours works with; any of them may be missing.
    struct FontParts
    {
        QLineEdit* faceField = nullptr;
        QListView* faceList = nullptr;
        QLineEdit* styleField = nullptr;
        QListView* styleList = nullptr;
        QLineEdit* sizeField = nullptr;
        QListView* sizeList = nullptr;
        QLineEdit* sampleField = nullptr;
    };

    // The weight and slant a style of the face stands for, its own or a standard one.
    static StyleShape shapeOfStyle(const QString& face, const QString& style);

    void findFontParts();
    QString currentFace() const;
    StyleShape currentStyle() const;
    void faceChanged();
    void styleChanged();
    void offerEveryStyle();
    void selectStyle(StyleShape wanted);
    void showSample();

    const QFont initialFont;
    // The installed face the dialog shows for initialFont (a stand-in where it is not installed).
    const QFont shownInitialFont;
    QFontDialog* fontPart;
    ColorList* colorPart;
    FontParts parts;
    // The style the user chose last, chosen again when the face changes.
    StyleShape wantedStyle{QFont::Normal, false};
    bool restyling = false;
};

// The board's font and background colour. Works on copies; only OK changes boardFont and
// boardColor.
class BoardAppearanceDialog : public QDialog
{
    Q_OBJECT

public:
    // fontButton asks the dialogs' font chooser, the background's custom entry their colour
    // chooser.
    BoardAppearanceDialog(Dialogs& dialogs, BoardFont& boardFont, QColor& boardColor,
                          QWidget* parent = nullptr);

    const BoardFont& workFont() const { return chosenFont; }
    const QColor& workColor() const { return chosenColor; }

    static const std::vector<ColorList::Entry>& backgroundColors();

private:
    void chooseFont();
    void backgroundChosen(const QColor& color);
    void acceptAppearance();

    Dialogs& dialogs;
    BoardFont& boardFont;
    QColor& boardColor;
    BoardFont chosenFont;
    QColor chosenColor;

    QPushButton* fontButton;
    QLabel* backgroundLabel;
    ColorList* backgroundList;
    QPushButton* okButton;
    QPushButton* cancelButton;
};

// The command behind "文字・背景(&C)" and the board's F3: runs the dialog over parent. True
// when it was closed with OK.
bool runBoardAppearanceDialog(Dialogs& dialogs, QWidget* parent, BoardFont& boardFont,
                              QColor& boardColor);
