/*
 * Tests two dialogs, the one that changes the board's font and background colour and the font
 * dialog it opens, by driving their real controls and reading back the results. The test hands its
 * own font and colour to BoardAppearanceDialog, which edits working copies and writes them back to
 * the caller when OK closes it. The nested font and colour dialogs are usually answered by lambdas
 * placed in the shared scripted dialogs, and cleanup puts the defaults back between tests.
 * Controls are found by object name, so renaming one in a dialog breaks the tests here.
 */
#include "core/system/Fonts.h"
#include "testsupport.h"
#include "ui/settings/BoardAppearanceDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// A font that differs from the defaults in every attribute the board keeps.
BoardFont unusualFont()
{
    // The family is the first one the machine lists, so the tests don't depend on a particular
    // font being installed. The unusual size, 37, makes a lost or defaulted size show up in a
    // comparison.
    BoardFont font;
    font.font = QFont(QFontDatabase::families().value(0), 37);
    font.font.setBold(true);
    font.font.setItalic(true);
    font.font.setUnderline(true);
    font.color = QColor(0, 0, 128);
    return font;
}

ColorList* colorBoxOf(const QDialog& dialog)
{
    // The search is by type and object name and goes through nested children. The result is null
    // if no such list exists, and the callers use it unchecked.
    return dialog.findChild<ColorList*>(QStringLiteral("backgroundList"));
}

QPushButton* buttonOf(const QDialog& dialog, const char* name)
{
    return dialog.findChild<QPushButton*>(QString::fromLatin1(name));
}

// Acts as a user picking an entry. Qt emits activated for a user's choice but not for
// setCurrentIndex, so the signal is sent by hand. The index is set first, because a slot that
// looks at the current entry must find the new one.
void chooseEntry(QComboBox* box, int index)
{
    box->setCurrentIndex(index);
    emit box->activated(index);
}

// Finds a control that has to exist. A QVERIFY can't be used in a function that returns a value,
// so a missing control ends the whole test program with its name. A control of another class under
// the same name counts as missing too.
template <typename Control> Control* partOf(const QDialog& dialog, const QString& name)
{
    auto* part = dialog.findChild<Control*>(name);
    if (!part)
        qFatal("The dialog has no control named %s", qPrintable(name));
    return part;
}

// Confirms the font dialog that the font and colour dialog opens, as soon as it is up.
void confirmFontDialogWhenOpen()
{
    // The timer fires once an event loop runs again, which here is the loop of the modal font
    // dialog. It must therefore be armed before the click that opens that dialog, since the click
    // doesn't return until the dialog is closed.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<BoardFontDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        partOf<QPushButton>(*dialog, QStringLiteral("okButton"))->click();
    });
}

// Selects a style by its visible name, as a click in the list would. MatchFixedString compares the
// whole text without regard to case, so "Bold" doesn't stop at "Bold Italic".
void selectStyle(const BoardFontDialog& dialog, const QString& style)
{
    auto* styles = partOf<QListView>(dialog, QStringLiteral("styleList"));
    const QModelIndexList found = styles->model()->match(
        styles->model()->index(0, 0), Qt::DisplayRole, style, 1, Qt::MatchFixedString);
    // A failed check leaves this helper, not the test that called it; the test is still marked as
    // failed.
    QVERIFY2(!found.isEmpty(), qPrintable(QStringLiteral("no style ") + style));
    styles->setCurrentIndex(found.first());
}

// Finds a named colour. Index 0 is the custom entry and -1 means not found, so a valid result is
// above 0.
int indexOfName(const QComboBox* box, const QString& name)
{
    const int index = box->findText(name);
    Q_ASSERT(index > 0);
    return index;
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot ending in _data fills the
// table for the slot of the same name, which then runs once for each row.
class TestFontColor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void colourListOffersTheNamedColours_data();
    void colourListOffersTheNamedColours();
    void opensOnTheBoardColour_data();
    void opensOnTheBoardColour();
    void onlyOkChangesTheBoard_data();
    void onlyOkChangesTheBoard();
    void okWithoutChangesKeepsEverything();
    void fontDialogStartsFromTheWorkingCopy();
    void customColourComesFromTheColourDialog();
    void cancelledColourDialogKeepsTheColourShown();
    void fontDialogKeepsEffectsAndColour();
    void escapeInTheFontPartCancelsTheFontDialog();
    void styleSurvivesTheFontDialogUnchanged_data();
    void styleSurvivesTheFontDialogUnchanged();
    void everyFaceOffersBoldAndItalic_data();
    void everyFaceOffersBoldAndItalic();
    void sizeFieldTakesLargeSizes_data();
    void sizeFieldTakesLargeSizes();
    void sizeWithoutAValueIsRefused_data();
    void sizeWithoutAValueIsRefused();
    void returnConfirmsTheFontDialog_data();
    void returnConfirmsTheFontDialog();
    void commandReportsHowTheDialogClosed_data();
    void commandReportsHowTheDialogClosed();

private:
    // The one piece of state the tests share; everything else is a local of its test.
    ScriptedDialogs dialogs;
};

void TestFontColor::initTestCase()
{
    // Runs once, ahead of the first test, so that the fonts built later are made with the
    // substitutions already in place.
    Fonts::installSubstitutions();
}

// A test's choices capture its own locals: the next test starts from the cancelling defaults.
void TestFontColor::cleanup()
{
    // The defaults are taken from a freshly built ScriptedDialogs, so they needn't be repeated
    // here. This runs after every data row, not just after the last row of a test.
    dialogs.fontChoice = ScriptedDialogs().fontChoice;
    dialogs.colorChoice = ScriptedDialogs().colorChoice;
}

void TestFontColor::colourListOffersTheNamedColours_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("value");

    // The order of this table is the order expected in the list, since the index is counted along
    // with it. The values hold red in the lowest byte, then green, then blue: clSkyBlue, 15780518,
    // is 0xF0CAA6, so red 166, green 202 and blue 240.
    const struct
    {
        const char* name;
        int value;
    } expected[] = {
        {"clBlack", 0},        {"clMaroon", 128},          {"clGreen", 32768},
        {"clOlive", 32896},    {"clNavy", 8388608},        {"clPurple", 8388736},
        {"clTeal", 8421376},   {"clGray", 8421504},        {"clSilver", 12632256},
        {"clRed", 255},        {"clLime", 65280},          {"clYellow", 65535},
        {"clBlue", 16711680},  {"clFuchsia", 16711935},    {"clAqua", 16776960},
        {"clWhite", 16777215}, {"clMoneyGreen", 12639424}, {"clSkyBlue", 15780518},
        {"clCream", 15793151}, {"clMedGray", 10789024},
    };
    int index = 1; // after the custom entry
    // The twenty names get the indexes 1 (clBlack) to 20 (clMedGray).
    for (const auto& [name, value] : expected) {
        QTest::newRow(name) << index << QString::fromLatin1(name) << value;
        ++index;
    }
}

void TestFontColor::colourListOffersTheNamedColours()
{
    QFETCH(int, index);
    QFETCH(QString, name);
    QFETCH(int, value);
    BoardFont font = BoardFont::defaults();
    QColor color = Qt::white;
    BoardAppearanceDialog dialog(dialogs, font, color);
    const ColorList* box = colorBoxOf(dialog);
    // Twenty named colours and the custom entry. An extra colour appended to the list would pass
    // every row's own checks, so the count has to be compared as well.
    QCOMPARE(box->count(), 21);
    QCOMPARE(box->itemText(0), "カスタム...");
    QCOMPARE(box->itemText(index), name);
    // The colour is read from the entry's data, not derived from its name, so a right name over a
    // wrong colour fails.
    QCOMPARE(rgbIntegerFromColor(box->itemData(index).value<QColor>()), value);
    QVERIFY(!box->itemIcon(index).isNull());
}

void TestFontColor::opensOnTheBoardColour_data()
{
    QTest::addColumn<int>("boardColor");
    QTest::addColumn<QString>("shown");

    QTest::newRow("black") << 0 << "clBlack";
    QTest::newRow("teal") << 8421376 << "clTeal";
    QTest::newRow("cream") << 15793151 << "clCream";
    // With red in the lowest byte, 0x123456 is red 0x56, green 0x34 and blue 0x12.
    QTest::newRow("not in the list") << 0x123456 << "カスタム...";
    // clTeal is 8421376, so this colour differs from it by 1 in red. It must be shown as custom,
    // because a listed name stands for an exact match and not for the nearest colour.
    QTest::newRow("one off a listed colour") << 8421377 << "カスタム...";
}

void TestFontColor::opensOnTheBoardColour()
{
    QFETCH(int, boardColor);
    QFETCH(QString, shown);
    BoardFont font = unusualFont();
    QColor color = colorFromRgbInteger(boardColor);
    BoardAppearanceDialog dialog(dialogs, font, color);
    QCOMPARE(colorBoxOf(dialog)->currentText(), shown);
    // The label alone would say only "custom" for an unlisted colour; the list must still hold the
    // exact value behind it.
    QCOMPARE(rgbIntegerFromColor(colorBoxOf(dialog)->color()), boardColor);
    QCOMPARE(dialog.workFont(), font);
    QCOMPARE(rgbIntegerFromColor(dialog.workColor()), boardColor);
}

void TestFontColor::onlyOkChangesTheBoard_data()
{
    QTest::addColumn<QString>("closing");
    QTest::addColumn<bool>("changes");

    QTest::newRow("OK") << "ok" << true;
    QTest::newRow("Cancel") << "cancel" << false;
    QTest::newRow("Esc") << "escape" << false;
    QTest::newRow("close box") << "close" << false;
}

// Changes both the font and the colour, closes the dialog in one of four ways and looks at the
// caller's variables. They must hold the new values after OK and the old ones after the other
// three.
void TestFontColor::onlyOkChangesTheBoard()
{
    QFETCH(QString, closing);
    QFETCH(bool, changes);
    const BoardFont chosenFont = unusualFont();
    // Stands in for the font dialog and answers at once. It refers to chosenFont, which outlives
    // the dialog that calls it.
    dialogs.fontChoice = [&](QWidget*, const BoardFont&) {
        return chosenFont;
    };

    BoardFont font = BoardFont::defaults();
    QColor color = Qt::white;
    // A copy is needed because the dialog may write to font itself.
    const BoardFont fontBefore = font;
    BoardAppearanceDialog dialog(dialogs, font, color);
    dialog.show();
    buttonOf(dialog, "fontButton")->click();
    chooseEntry(colorBoxOf(dialog), indexOfName(colorBoxOf(dialog), "clRed"));
    // Checked before closing: if the choices had never reached the working copies, the rows that
    // expect no change would pass without testing anything.
    QCOMPARE(dialog.workFont(), chosenFont);
    QCOMPARE(dialog.workColor(), QColor(Qt::red));

    if (closing == "ok")
        buttonOf(dialog, "okButton")->click();
    else if (closing == "cancel")
        buttonOf(dialog, "cancelButton")->click();
    else if (closing == "escape")
        QTest::keyClick(&dialog, Qt::Key_Escape);
    else
        dialog.close();

    QVERIFY(!dialog.isVisible());
    // The result is compared as a yes or no, so Cancel, Esc and the close box all count as not
    // accepted.
    QCOMPARE(dialog.result() == QDialog::Accepted, changes);
    QCOMPARE(font, changes ? chosenFont : fontBefore);
    QCOMPARE(color, changes ? QColor(Qt::red) : QColor(Qt::white));
}

void TestFontColor::okWithoutChangesKeepsEverything()
{
    BoardFont font = unusualFont();
    // This colour isn't in the list, so the test also shows that OK doesn't swap a custom colour
    // for a listed one.
    QColor color = colorFromRgbInteger(0x123456);
    const BoardFont fontBefore = font;
    BoardAppearanceDialog dialog(dialogs, font, color);
    dialog.show();
    // The key goes to the dialog itself, so this relies on OK being its default button.
    QTest::keyClick(&dialog, Qt::Key_Return);
    QCOMPARE(dialog.result(), QDialog::Accepted);
    QCOMPARE(font, fontBefore);
    QCOMPARE(rgbIntegerFromColor(color), 0x123456);
}

// Clicks the font button three times and records what each font dialog starts from. The first gets
// the board's font, the second the font just chosen, and the third that same font again, because
// the cancel in between must leave the working copy alone.
void TestFontColor::fontDialogStartsFromTheWorkingCopy()
{
    QList<BoardFont> offered;
    std::optional<BoardFont> answer = unusualFont();
    // The answer is captured by reference, so assigning to it between clicks changes what the next
    // dialog returns.
    dialogs.fontChoice = [&](QWidget*, const BoardFont& initial) {
        offered.append(initial);
        return answer;
    };
    BoardFont font = BoardFont::defaults();
    QColor color = Qt::white;
    BoardAppearanceDialog dialog(dialogs, font, color);
    QPushButton* fontButton = buttonOf(dialog, "fontButton");

    fontButton->click();
    answer = std::nullopt; // the font dialog cancelled
    fontButton->click();
    fontButton->click();

    QCOMPARE(offered.size(), 3);
    QCOMPARE(offered[0], BoardFont::defaults());
    QCOMPARE(offered[1], unusualFont());
    QCOMPARE(offered[2], unusualFont());
    QCOMPARE(dialog.workFont(), unusualFont());
    // OK was not pressed, so the board's own font is still the default one.
    QCOMPARE(font, BoardFont::defaults());
}

void TestFontColor::customColourComesFromTheColourDialog()
{
    QColor offered;
    dialogs.colorChoice = [&](QWidget*, const QColor& initial) {
        offered = initial;
        return std::optional<QColor>(QColor(0x12, 0x34, 0x56));
    };
    BoardFont font = BoardFont::defaults();
    QColor color = QColor(0, 0, 128);
    BoardAppearanceDialog dialog(dialogs, font, color);
    // The list opens on clNavy and chooseEntry has already moved it to entry 0 when the colour
    // dialog is asked for. The dialog therefore has to remember the navy colour from before the
    // move in order to offer it.
    chooseEntry(colorBoxOf(dialog), 0);

    QCOMPARE(offered, QColor(0, 0, 128)); // starts from the colour shown
    QCOMPARE(colorBoxOf(dialog)->currentIndex(), 0);
    QCOMPARE(dialog.workColor(), QColor(0x12, 0x34, 0x56));
    buttonOf(dialog, "okButton")->click();
    // The working colour reaches the caller's variable with this click on OK.
    QCOMPARE(color, QColor(0x12, 0x34, 0x56));
}

void TestFontColor::cancelledColourDialogKeepsTheColourShown()
{
    dialogs.colorChoice = [](QWidget*, const QColor&) {
        return std::optional<QColor>();
    };
    BoardFont font = BoardFont::defaults();
    QColor color = QColor(0, 0, 128);
    BoardAppearanceDialog dialog(dialogs, font, color);
    ColorList* box = colorBoxOf(dialog);
    // Moving from navy to yellow first tells two outcomes apart: after the cancel the list must
    // return to the last colour shown, not to the one it opened with.
    chooseEntry(box, indexOfName(box, "clYellow"));
    chooseEntry(box, 0);

    QCOMPARE(box->currentText(), "clYellow");
    QCOMPARE(dialog.workColor(), QColor(255, 255, 0));
}

void TestFontColor::fontDialogKeepsEffectsAndColour()
{
    BoardFont initial = unusualFont();
    // unusualFont already has the underline; with strikeout added, both effects have to come
    // through the dialog.
    initial.font.setStrikeOut(true);
    BoardFontDialog dialog(dialogs, initial);
    const BoardFont shown = dialog.selectedFont();
    QCOMPARE(shown.font.family(), initial.font.family());
    QCOMPARE(shown.font.pointSize(), 37);
    QVERIFY(shown.font.underline());
    QVERIFY(shown.font.strikeOut());
    QCOMPARE(shown.color, initial.color);

    ColorList* colorPart = dialog.findChild<ColorList*>();
    // This list names its colours in Japanese, unlike the background list, where the same red is
    // found as clRed.
    chooseEntry(colorPart, colorPart->findText("赤"));
    QCOMPARE(dialog.selectedFont().color, QColor(Qt::red));
}

void TestFontColor::escapeInTheFontPartCancelsTheFontDialog()
{
    BoardFontDialog dialog(dialogs, unusualFont());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QListView* familyList = dialog.findChild<QListView*>();
    QVERIFY(familyList);
    familyList->setFocus();
    // The key is sent to the list, not to the dialog, so the test passes only if Esc gets through
    // from a focused list to close the dialog.
    QTest::keyClick(familyList, Qt::Key_Escape);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), QDialog::Rejected);
}

void TestFontColor::styleSurvivesTheFontDialogUnchanged_data()
{
    QTest::addColumn<QString>("face");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");

    // The faces the board asks for by the names the settings file holds, drawn by stand-ins.
    for (const QString& face :
         {QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("ＤＦ中楷書体")}) {
        // addRow formats its tag as printf does, which gives each pair of face and style a row
        // name of its own. Two faces in four styles make eight rows.
        QTest::addRow("%s regular", qPrintable(face)) << face << false << false;
        QTest::addRow("%s bold", qPrintable(face)) << face << true << false;
        QTest::addRow("%s italic", qPrintable(face)) << face << false << true;
        QTest::addRow("%s bold italic", qPrintable(face)) << face << true << true;
    }
}

// The font dialog opened from the font and colour dialog and confirmed without a change gives
// back the board's font as it was: face name, style, size and effects.
void TestFontColor::styleSurvivesTheFontDialogUnchanged()
{
    QFETCH(QString, face);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    BoardFont font;
    font.font = QFont(face, 37);
    font.font.setBold(bold);
    font.font.setItalic(italic);
    font.font.setUnderline(true);
    font.color = QColor(0, 0, 128);
    QColor color = Qt::white;
    const BoardFont fontBefore = font;
    // The scripted dialogs would return a font without showing anything, so this test needs the
    // real dialog to send the font through its lists and fields.
    DesktopDialogs desktop(nullptr); // the real font dialog
    BoardAppearanceDialog dialog(desktop, font, color);
    dialog.show();

    confirmFontDialogWhenOpen();
    // Blocks until the timer set just before has confirmed the font dialog. The OK click that
    // follows then goes to the outer dialog.
    buttonOf(dialog, "fontButton")->click();
    buttonOf(dialog, "okButton")->click();

    QCOMPARE(dialog.result(), QDialog::Accepted);
    // Bold and italic are compared on their own first, so that a failure names the attribute
    // before the whole font is compared.
    QCOMPARE(font.font.bold(), bold);
    QCOMPARE(font.font.italic(), italic);
    QCOMPARE(font, fontBefore);
}

void TestFontColor::everyFaceOffersBoldAndItalic_data()
{
    QTest::addColumn<QString>("face");
    QTest::addColumn<QString>("style");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");

    // Three faces in four styles give twelve rows.
    const QString faces[] = {QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"),
                             QStringLiteral("IPAMincho")};
    for (const QString& face : faces) {
        QTest::addRow("%s Bold", qPrintable(face)) << face << "Bold" << true << false;
        QTest::addRow("%s Italic", qPrintable(face)) << face << "Italic" << false << true;
        QTest::addRow("%s Bold Italic", qPrintable(face)) << face << "Bold Italic" << true << true;
        QTest::addRow("%s Regular", qPrintable(face)) << face << "Regular" << false << false;
    }
}

// Faces without a bold or an italic of their own offer them too; they are drawn slanted or
// thickened, as the board's font has always allowed them.
void TestFontColor::everyFaceOffersBoldAndItalic()
{
    QFETCH(QString, face);
    QFETCH(QString, style);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    BoardFont initial;
    initial.font = QFont(face, 24);
    // The dialog starts with both attributes opposite to those expected, so neither can be right
    // by accident. The "Bold" row starts as italic without bold and must end as bold without
    // italic.
    initial.font.setBold(!bold);
    initial.font.setItalic(!italic);
    BoardFontDialog dialog(dialogs, initial);
    dialog.show();

    selectStyle(dialog, style);

    const QFont chosen = dialog.selectedFont().font;
    QCOMPARE(chosen.bold(), bold);
    QCOMPARE(chosen.italic(), italic);
    // The name must still be the one asked for, even where another face does the drawing.
    QCOMPARE(chosen.family(), face);
    QCOMPARE(chosen.pointSize(), 24);
    // The sample text has to follow the selection too, not just the font that the dialog returns.
    const QFont sample = partOf<QLineEdit>(dialog, QStringLiteral("sampleField"))->font();
    QCOMPARE(sample.bold(), bold);
    QCOMPARE(sample.italic(), italic);
}

void TestFontColor::sizeFieldTakesLargeSizes_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("size");

    QTest::newRow("one digit") << "9" << 9;
    QTest::newRow("two digits") << "72" << 72;
    QTest::newRow("three digits") << "512" << 512;
    QTest::newRow("past 512") << "513" << 513;
    QTest::newRow("four digits") << "1000" << 1000;
    QTest::newRow("a 4K screen's height") << "1620" << 1620;
    QTest::newRow("largest") << "9999" << 9999;
    // Typing stops having an effect at four digits: the 5 is dropped and 1234 stays.
    QTest::newRow("a fifth digit is refused") << "12345" << 1234;
    // The x alone is refused and the digits around it are kept, which leaves 40.
    QTest::newRow("letters are refused") << "4x0" << 40;
}

void TestFontColor::sizeFieldTakesLargeSizes()
{
    QFETCH(QString, typed);
    QFETCH(int, size);
    BoardFontDialog dialog(dialogs, BoardFont::defaults());
    dialog.show();
    // Clicks and keys depend on the focus, so the window has to be active before they are sent.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto* sizeField = partOf<QLineEdit>(dialog, QStringLiteral("sizeField"));
    QTest::mouseClick(sizeField, Qt::LeftButton);
    // Selected after the click, because a click clears a selection. The first key typed then
    // replaces the old size instead of adding to it.
    sizeField->selectAll();

    QTest::keyClicks(sizeField, typed);
    // Checks the field before OK, so a typing fault is told apart from a fault in reading the
    // size.
    QCOMPARE(sizeField->text(), QString::number(size));
    partOf<QPushButton>(dialog, QStringLiteral("okButton"))->click();

    QCOMPARE(dialog.result(), QDialog::Accepted);
    QCOMPARE(dialog.selectedFont().font.pointSize(), size);
}

void TestFontColor::sizeWithoutAValueIsRefused_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("withReturn");

    QTest::newRow("0, OK") << "0" << false;
    QTest::newRow("0, Return") << "0" << true;
    QTest::newRow("00, OK") << "00" << false;
    QTest::newRow("empty, OK") << "" << false;
    QTest::newRow("empty, Return") << "" << true;
}

// A size of 0, or none, is no size: confirming says so and the dialog stays open at the size
// field, instead of taking a size the teacher did not choose. A size typed then is taken.
void TestFontColor::sizeWithoutAValueIsRefused()
{
    QFETCH(QString, typed);
    QFETCH(bool, withReturn);
    // Has to exist before the dialog is confirmed, since the message is read from the events it
    // collects.
    UserFeedback feedback;
    BoardFontDialog dialog(dialogs, unusualFont());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto* sizeField = partOf<QLineEdit>(dialog, QStringLiteral("sizeField"));
    QTest::mouseClick(sizeField, Qt::LeftButton);
    sizeField->selectAll();
    // The rows with an empty text need this key: typing nothing would leave the old size selected
    // but still there.
    QTest::keyClick(sizeField, Qt::Key_Delete);
    QTest::keyClicks(sizeField, typed);
    // Zeros can be typed like other digits, so it is the confirming step that has to refuse them.
    QCOMPARE(sizeField->text(), typed);

    if (withReturn)
        QTest::keyClick(sizeField, Qt::Key_Return);
    else
        partOf<QPushButton>(dialog, QStringLiteral("okButton"))->click();
    QVERIFY(dialog.isVisible());
    QCOMPARE(feedback.events(), QStringList{QStringLiteral(
                                    "message: サイズには 1 から 9999 までの数を入れてください。")});
    // The focus must be in the size field after the message, so that the teacher can type a new
    // size straight away.
    QCOMPARE(QApplication::focusWidget(), sizeField);

    sizeField->selectAll();
    QTest::keyClicks(sizeField, QStringLiteral("20"));
    partOf<QPushButton>(dialog, QStringLiteral("okButton"))->click();
    QCOMPARE(dialog.result(), QDialog::Accepted);
    QCOMPARE(dialog.selectedFont().font.pointSize(), 20);
}

void TestFontColor::returnConfirmsTheFontDialog_data()
{
    QTest::addColumn<QString>("control");

    // The object names serve as row names as well, so a failing row names its control.
    for (const char* control :
         {"faceField", "faceList", "styleField", "styleList", "sizeField", "sizeList",
          "strikeOutBox", "underlineBox", "sampleField", "textColorList"})
        QTest::newRow(control) << QString::fromLatin1(control);
}

// Return confirms the dialog, as OK does, whichever of its controls has the focus.
void TestFontColor::returnConfirmsTheFontDialog()
{
    QFETCH(QString, control);
    BoardFont initial = unusualFont();
    // Underline and strikeout are both on, so a Return that toggled a focused check box would show
    // in the last comparison.
    initial.font.setStrikeOut(true);
    BoardFontDialog dialog(dialogs, initial);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // Asked for as a plain QWidget, because the controls are of different classes.
    auto* focused = partOf<QWidget>(dialog, control);
    QVERIFY(focused->focusPolicy() != Qt::NoFocus || focused->focusProxy());
    focused->setFocus();
    // A control with a focus proxy passes the focus on, so the key is sent to the widget that
    // really has it.
    QWidget* receiver = QApplication::focusWidget();
    QVERIFY(receiver && dialog.isAncestorOf(receiver));
    // A list that takes the focus without a current entry makes its first one current.
    const BoardFont shown = dialog.selectedFont();

    QTest::keyClick(receiver, Qt::Key_Return);

    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), QDialog::Accepted);
    // Return must confirm the choice as it stood, without selecting or switching anything on the
    // way.
    QCOMPARE(dialog.selectedFont(), shown);
}

void TestFontColor::commandReportsHowTheDialogClosed_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("OK") << "okButton" << true;
    QTest::newRow("Cancel") << "cancelButton" << false;
}

void TestFontColor::commandReportsHowTheDialogClosed()
{
    QFETCH(QString, button);
    QFETCH(bool, accepted);
    BoardFont font = BoardFont::defaults();
    QColor color = Qt::white;
    QString caption;
    // Set before the command is called, because the command returns only after its dialog has
    // closed. The lambda runs inside that call, so the locals it refers to are still alive.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<BoardAppearanceDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        caption = dialog->windowTitle();
        // Choosing blue before the button is pressed makes OK and Cancel differ in the colour as
        // well as in the returned value.
        chooseEntry(colorBoxOf(*dialog), indexOfName(colorBoxOf(*dialog), "clBlue"));
        dialog->findChild<QPushButton*>(button)->click();
    });
    QCOMPARE(runBoardAppearanceDialog(dialogs, nullptr, font, color), accepted);
    QCOMPARE(caption, "表示フォントと背景色の変更");
    QCOMPARE(color, accepted ? QColor(Qt::blue) : QColor(Qt::white));
}

// Makes a QApplication, which widgets need, before the tests run.
QTEST_MAIN(TestFontColor)
#include "tst_fontcolor.moc"
