/*
 * Checks how one or two runs of numbers are laid out in column 0 of a roster page, and how the
 * dialog that asks for those runs behaves. The rule tests pass table rows straight to
 * fillNumbersPlan and correctedField. The dialog tests work a NumberingDialog through its own
 * widgets and then compare what it shows, its result and the runs it returns. One test joins the
 * halves by feeding the accepted runs of a dialog into the plan. Tests that type or depend on
 * focus must first show the dialog and wait until its window is active.
 */
#include "core/editing/NumberingRules.h"
#include "ui/editing/NumberingDialog.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <functional>

using namespace NumberingRules;

namespace {

// Numbers from firstNumber to lastNumber written one per row from firstRow on.
struct NumberedRows
{
    // Both numbers are inclusive: {26, 31, 55} stands for 55 - 31 + 1 = 25 numbers, in rows 26 to
    // 50.
    int firstRow;
    int firstNumber;
    int lastNumber;
};
using NumberedBlocks = QList<NumberedRows>;

// Marks a row the plan left alone. It must differ from the empty text, which marks a row the plan
// cleared.
const QString previous = QStringLiteral("prev");

// Column 0 of a roster page (rows 0 to 50) after the plan was written into it; every row held
// "prev" before.
QStringList numberColumnAfter(const QList<NumberCell>& plan)
{
    // One entry more than LastNumberRow, so that a row number serves directly as index. The caller
    // checks the plan's rows first, since nothing here guards the index.
    QStringList column(LastNumberRow + 1, previous);
    for (const NumberCell& cell : plan)
        column[cell.row] = cell.text;
    return column;
}

// Builds the column a data row describes, without using the rules under test. Rows in no block and
// before clearedFrom keep "prev", row 0 among them.
QStringList expectedColumn(const NumberedBlocks& blocks, int clearedFrom)
{
    QStringList column(LastNumberRow + 1, previous);
    for (const NumberedRows& block : blocks) {
        int row = block.firstRow;
        // A block is not cut at the page end, so the data must do it: 31 to 60 from row 31 is
        // given as {31, 31, 50}, which ends in row 50.
        for (int number = block.firstNumber; number <= block.lastNumber; ++number)
            column[row++] = QString::number(number);
    }
    // Runs after the blocks and would blank their rows too, so clearedFrom must lie behind the
    // last block. With 51 the loop does nothing.
    for (int row = clearedFrom; row <= LastNumberRow; ++row)
        column[row] = QString();
    return column;
}

// What the user sees at one moment, compared as a whole so that a failure prints the four numbers
// and the second run's state together.
struct ShownFields
{
    // In the order of Controls::fields: start and end of the first run, then start and end of the
    // second.
    int s1, s2, s3, s4;
    bool secondRunEnabled;
    // QCOMPARE needs an equality operator; the defaulted one compares member by member, so a field
    // added later is compared too.
    friend bool operator==(const ShownFields&, const ShownFields&) = default;
};

// Found by QCOMPARE through argument-dependent lookup.
char* toString(const ShownFields& shown)
{
    const QString text = QStringLiteral("%1 %2 %3 %4, %5")
                             .arg(shown.s1)
                             .arg(shown.s2)
                             .arg(shown.s3)
                             .arg(shown.s4)
                             .arg(shown.secondRunEnabled ? "second run on" : "second run off");
    // Qt Test releases the returned text with delete[], so it has to be a copy made by qstrdup,
    // not a pointer into the temporary byte array.
    return qstrdup(text.toUtf8().constData());
}

// The dialog's controls, found by their names as the user sees them.
struct Controls
{
    // Keeps plain pointers to children of the dialog, so it must not be used after the dialog is
    // gone. A control that is not found stays null instead of failing here; complete() tells.
    explicit Controls(NumberingDialog& dialog)
    {
        for (QRadioButton* button : dialog.findChildren<QRadioButton*>()) {
            if (button->text() == QStringLiteral("連続"))
                continuous = button;
            else if (button->text() == QStringLiteral("不連続(男女別等)"))
                discontinuous = button;
        }
        radioGroup = dialog.findChild<QGroupBox*>(QStringLiteral("modeGroup"));
        // The order must match the values of NumberField, because field() turns the enumerator
        // into an index into this list.
        fields = {dialog.findChild<QSpinBox*>(QStringLiteral("firstStartField")),
                  dialog.findChild<QSpinBox*>(QStringLiteral("firstEndField")),
                  dialog.findChild<QSpinBox*>(QStringLiteral("secondStartField")),
                  dialog.findChild<QSpinBox*>(QStringLiteral("secondEndField"))};
        secondMark = dialog.findChild<QLabel*>(QStringLiteral("secondRunMark"));
        ok = dialog.findChild<QPushButton*>(QStringLiteral("okButton"));
        cancel = dialog.findChild<QPushButton*>(QStringLiteral("cancelButton"));
    }

    // To be checked before the pointers are used when a missing control should give a failed test
    // rather than a crash.
    bool complete() const
    {
        return continuous && discontinuous && radioGroup && !fields.contains(nullptr) &&
               secondMark && ok && cancel;
    }

    QSpinBox* field(NumberField which) const { return fields[static_cast<int>(which)]; }

    ShownFields shown() const
    {
        const bool enabled =
            fields[2]->isEnabled() && fields[3]->isEnabled() && secondMark->isEnabled();
        const bool disabled =
            !fields[2]->isEnabled() && !fields[3]->isEnabled() && !secondMark->isEnabled();
        return {fields[0]->value(), fields[1]->value(), fields[2]->value(), fields[3]->value(),
                enabled || !disabled};
    }

    QRadioButton* continuous = nullptr;
    QRadioButton* discontinuous = nullptr;
    QGroupBox* radioGroup = nullptr;
    QList<QSpinBox*> fields;
    QLabel* secondMark = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
};

// Selects the field's whole text and types over it, key by key, as the user does.
void typeInto(QSpinBox* field, const QString& text)
{
    // Taking the focus also makes the field edited before lose it, which is what has that field
    // corrected. The window must be active for this to work.
    field->setFocus();
    // With the old text selected, the first key replaces it; otherwise the digits would be
    // inserted into the old number. An empty text has no keys to send, so Backspace deletes the
    // selection instead.
    field->selectAll();
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Backspace);
    else
        QTest::keyClicks(field, text);
}

using DialogAction = std::function<void(Controls&)>;

} // namespace

// Lets these types be columns of a test table, where values are stored through QMetaType. The
// macro specialises a global template and so has to stand outside the namespaces.
Q_DECLARE_METATYPE(NumberRuns)
Q_DECLARE_METATYPE(NumberedBlocks)
Q_DECLARE_METATYPE(NumberField)
Q_DECLARE_METATYPE(ShownFields)
Q_DECLARE_METATYPE(DialogAction)

class TestNumbering : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds the private slots by name: a slot ending in _data fills the table, and the
    // slot without that ending then runs once for every row.
    void fillNumbers_data();
    void fillNumbers();
    void changeRules_data();
    void changeRules();

    void opensInTheLastConfirmedMode_data();
    void opensInTheLastConfirmedMode();
    void switchingModeRestoresItsDefaults();
    void fieldChangesAreCorrected_data();
    void fieldChangesAreCorrected();
    void typedNumbersAreCorrected();
    void okCorrectsWhatIsStillTyped();
    void okTakesTheFields_data();
    void okTakesTheFields();
    void acceptedDefaultsNumberTheWholePage_data();
    void acceptedDefaultsNumberTheWholePage();
    void cancelKeepsTheMode();
    void enterAndEscOnEachControl_data();
    void enterAndEscOnEachControl();
};

// ---- the rules ----

void TestNumbering::fillNumbers_data()
{
    // Column names and types must be the same as in the QFETCH lines of the test, which look them
    // up at run time.
    QTest::addColumn<NumberRuns>("runs");
    QTest::addColumn<bool>("continuous");
    QTest::addColumn<NumberedBlocks>("numbered");
    QTest::addColumn<int>("clearedFrom"); // 51: no row is cleared

    QTest::newRow("discontinuous defaults")
        << defaultRuns(false) << false << NumberedBlocks{{1, 1, 25}, {26, 31, 55}} << 51;
    // 0 to -1 is the empty run: its length is -1 - 0 + 1 = 0.
    QTest::newRow("continuous 1 to 50, as OK gives it")
        << NumberRuns{1, 50, 0, -1} << true << NumberedBlocks{{1, 1, 50}} << 51;
    QTest::newRow("continuous 1 to 40 clears the rest")
        << NumberRuns{1, 40, 0, -1} << true << NumberedBlocks{{1, 1, 40}} << 41;
    // 20 + 18 = 38 numbers fill rows 1 to 38. Rows 39 to 50 keep their text, while the continuous
    // mode would clear them.
    QTest::newRow("discontinuous 1 to 20 and 31 to 48 keeps the rows after")
        << NumberRuns{1, 20, 31, 48} << false << NumberedBlocks{{1, 1, 20}, {21, 31, 48}} << 51;
    // The first run takes 30 rows and leaves 20, so the second stops at 50 instead of 60.
    QTest::newRow("discontinuous 1 to 30 and 31 to 60 cuts the second run")
        << NumberRuns{1, 30, 31, 60} << false << NumberedBlocks{{1, 1, 30}, {31, 31, 50}} << 51;
    QTest::newRow("continuous 1 to 99 writes 50 numbers")
        << NumberRuns{1, 99, 0, -1} << true << NumberedBlocks{{1, 1, 50}} << 51;
    QTest::newRow("first run of 60 leaves no room for the second")
        << NumberRuns{1, 60, 61, 70} << false << NumberedBlocks{{1, 1, 50}} << 51;
    // 59 - 10 + 1 = 50 numbers just fill the page: none of the first run is cut, and none of the
    // second is written.
    QTest::newRow("first run of exactly 50 from 10")
        << NumberRuns{10, 59, 70, 80} << false << NumberedBlocks{{1, 10, 59}} << 51;
    // Five numbers fill rows 1 to 5, and clearing starts at row 6 although a second run is given.
    QTest::newRow("continuous ignores a second run")
        << NumberRuns{5, 9, 20, 30} << true << NumberedBlocks{{1, 5, 9}} << 6;
    QTest::newRow("discontinuous with an empty second run")
        << NumberRuns{3, 7, 0, -1} << false << NumberedBlocks{{1, 3, 7}} << 51;
}

void TestNumbering::fillNumbers()
{
    QFETCH(NumberRuns, runs);
    QFETCH(bool, continuous);
    QFETCH(NumberedBlocks, numbered);
    QFETCH(int, clearedFrom);

    const QList<NumberCell> plan = fillNumbersPlan(runs, continuous);
    // Starting from 0 and asking for strictly rising rows rejects row 0, a row written twice and a
    // row past the page, before the rows are used as indexes below.
    int lastRow = 0;
    for (const NumberCell& cell : plan) {
        QVERIFY2(cell.row > lastRow && cell.row <= LastNumberRow,
                 qPrintable(QStringLiteral("row %1 after row %2").arg(cell.row).arg(lastRow)));
        lastRow = cell.row;
    }
    // Comparing the whole column also finds rows that the plan should have written or cleared but
    // left out.
    QCOMPARE(numberColumnAfter(plan), expectedColumn(numbered, clearedFrom));
}

void TestNumbering::changeRules_data()
{
    // The numbers as they stand after the change and before the correction; the changed field is
    // the one whose new value is asked for.
    QTest::addColumn<NumberRuns>("fields");
    QTest::addColumn<NumberField>("changed");
    QTest::addColumn<bool>("continuous");
    QTest::addColumn<int>("corrected");

    using F = NumberField;
    // The runs may not share a number: with the second run starting at 31, the first may end at 30
    // at most.
    QTest::newRow("firstEndField raised onto secondStartField stops below it")
        << NumberRuns{1, 31, 31, 55} << F::FirstEnd << false << 30;
    // The same rule from the other side: after a first run ending at 25 the second starts at 26 or
    // later.
    QTest::newRow("secondStartField lowered into the first run starts after it")
        << NumberRuns{1, 25, 20, 55} << F::SecondStart << false << 26;
    QTest::newRow("secondStartField raised past secondEndField stops at it")
        << NumberRuns{1, 25, 60, 55} << F::SecondStart << false << 55;
    QTest::newRow("secondEndField lowered below secondStartField takes its value")
        << NumberRuns{1, 25, 31, 20} << F::SecondEnd << false << 31;
    // A start is held at the end of its run and does not push that end up: 30 becomes 25.
    QTest::newRow("firstStartField raised past firstEndField stops at it")
        << NumberRuns{30, 25, 31, 55} << F::FirstStart << false << 25;
    QTest::newRow("firstEndField lowered below firstStartField takes its value")
        << NumberRuns{10, 5, 31, 55} << F::FirstEnd << false << 10;
    QTest::newRow("fitting firstEndField stays")
        << NumberRuns{1, 30, 31, 55} << F::FirstEnd << false << 30;
    QTest::newRow("secondStartField may equal secondEndField")
        << NumberRuns{1, 25, 55, 55} << F::SecondStart << false << 55;
    // The unused second run starts at 1 here; if it still set a limit, 99 could not stay.
    QTest::newRow("continuous firstEndField may pass the second run")
        << NumberRuns{1, 99, 1, 1} << F::FirstEnd << true << 99;
    QTest::newRow("continuous firstEndField still not below firstStartField")
        << NumberRuns{20, 10, 1, 1} << F::FirstEnd << true << 20;
    // Here secondEndField is 1, below the expected 51, so it must not act as upper limit as it
    // does in the discontinuous mode.
    QTest::newRow("continuous secondStartField starts after firstEndField without an upper bound")
        << NumberRuns{1, 50, 1, 1} << F::SecondStart << true << 51;
}

void TestNumbering::changeRules()
{
    QFETCH(NumberRuns, fields);
    QFETCH(NumberField, changed);
    QFETCH(bool, continuous);
    QFETCH(int, corrected);
    QCOMPARE(correctedField(fields, changed, continuous), corrected);
}

// ---- the dialog ----

void TestNumbering::opensInTheLastConfirmedMode_data()
{
    QTest::addColumn<bool>("continuous");
    QTest::addColumn<ShownFields>("shown");

    QTest::newRow("discontinuous") << false << ShownFields{1, 25, 31, 55, true};
    // The unused fields show 1 and 1, yet runs() reports this second run as 0 to -1.
    QTest::newRow("continuous") << true << ShownFields{1, 50, 1, 1, false};
}

void TestNumbering::opensInTheLastConfirmedMode()
{
    QFETCH(bool, continuous);
    QFETCH(ShownFields, shown);

    // Away from the origin, so that a dialog ignoring the position it was given would not pass by
    // chance.
    const QPoint topLeft(137, 211);
    NumberingDialog dialog(continuous, topLeft);
    Controls controls(dialog);
    QVERIFY(controls.complete());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("番号　埋め込み"));
    QCOMPARE(dialog.size(), QSize(280, 105));
    QCOMPARE(dialog.pos(), topLeft);
    QCOMPARE(controls.continuous->isChecked(), continuous);
    QCOMPARE(controls.discontinuous->isChecked(), !continuous);
    QCOMPARE(controls.shown(), shown);
    for (QSpinBox* field : controls.fields) {
        QCOMPARE(field->minimum(), 1);
        QCOMPARE(field->maximum(), 99);
    }
    QVERIFY(controls.ok->isDefault());
    // Side by side, and all of it inside the dialog.
    QCOMPARE(controls.discontinuous->y(), controls.continuous->y());
    // Direct children only: geometry() is relative to the parent, so for a widget nested deeper it
    // could not be compared with the dialog's own rectangle.
    for (QWidget* child : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        QVERIFY2(dialog.rect().contains(child->geometry()), qPrintable(child->objectName()));
}

void TestNumbering::switchingModeRestoresItsDefaults()
{
    NumberingDialog dialog(false, {});
    Controls controls(dialog);
    // 10 and 40 both satisfy the rules and stay as set, so the later return to 25 and 55 can come
    // only from switching the mode.
    controls.field(NumberField::FirstEnd)->setValue(10);
    controls.field(NumberField::SecondEnd)->setValue(40);

    controls.continuous->click();
    QCOMPARE(controls.shown(), (ShownFields{1, 50, 1, 1, false}));
    controls.field(NumberField::FirstEnd)->setValue(99);
    QCOMPARE(controls.shown(), (ShownFields{1, 99, 1, 1, false}));

    // The defaults must arrive whole: neither the 99 in firstEndField nor the 1s of the second run
    // may limit them.
    controls.discontinuous->click();
    QCOMPARE(controls.shown(), (ShownFields{1, 25, 31, 55, true}));
}

void TestNumbering::fieldChangesAreCorrected_data()
{
    QTest::addColumn<bool>("continuous");
    QTest::addColumn<NumberField>("changed");
    QTest::addColumn<int>("value");
    QTest::addColumn<ShownFields>("shown");

    using F = NumberField;
    // Each row changes one field of a freshly opened dialog; the other three must keep their
    // defaults, since the correction moves the changed field alone.
    QTest::newRow("firstEndField raised to 31")
        << false << F::FirstEnd << 31 << ShownFields{1, 30, 31, 55, true};
    QTest::newRow("secondStartField lowered to 20")
        << false << F::SecondStart << 20 << ShownFields{1, 25, 26, 55, true};
    QTest::newRow("secondStartField raised to 60")
        << false << F::SecondStart << 60 << ShownFields{1, 25, 55, 55, true};
    QTest::newRow("secondEndField lowered to 20")
        << false << F::SecondEnd << 20 << ShownFields{1, 25, 31, 31, true};
    QTest::newRow("firstStartField raised to 30")
        << false << F::FirstStart << 30 << ShownFields{25, 25, 31, 55, true};
    QTest::newRow("firstEndField lowered to 1 stays")
        << false << F::FirstEnd << 1 << ShownFields{1, 1, 31, 55, true};
    QTest::newRow("continuous firstEndField raised to 99")
        << true << F::FirstEnd << 99 << ShownFields{1, 99, 1, 1, false};
    QTest::newRow("continuous firstStartField raised to 70")
        << true << F::FirstStart << 70 << ShownFields{50, 50, 1, 1, false};
}

void TestNumbering::fieldChangesAreCorrected()
{
    QFETCH(bool, continuous);
    QFETCH(NumberField, changed);
    QFETCH(int, value);
    QFETCH(ShownFields, shown);

    NumberingDialog dialog(continuous, {});
    Controls controls(dialog);
    // A value set by the program is corrected at once. No focus has to change, so the dialog need
    // not be shown.
    controls.field(changed)->setValue(value);
    QCOMPARE(controls.shown(), shown);
}

void TestNumbering::typedNumbersAreCorrected()
{
    NumberingDialog dialog(false, {});
    Controls controls(dialog);
    dialog.show();
    // Without an active window setFocus() would not deliver the focus changes that the corrections
    // depend on.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QSpinBox* const s1 = controls.field(NumberField::FirstStart);
    QSpinBox* const s2 = controls.field(NumberField::FirstEnd);
    QSpinBox* const s3 = controls.field(NumberField::SecondStart);

    // Nothing is corrected while a number is typed: the "1" of 18 would have become 19.
    typeInto(s2, QStringLiteral("18"));
    // Moving on to this field leaves firstEndField with 18, which fits and stays.
    typeInto(s3, QStringLiteral("36"));
    QCOMPARE(s3->text(), QStringLiteral("36"));
    s1->setFocus();
    QCOMPARE(controls.shown(), (ShownFields{1, 18, 36, 55, true}));

    // Leaving a field corrects it: 40 runs into the second run.
    typeInto(s2, QStringLiteral("40"));
    QCOMPARE(s2->text(), QStringLiteral("40"));
    // secondStartField is 36 by now, so the 40 is brought down to 35.
    s1->setFocus();
    QCOMPARE(controls.shown(), (ShownFields{1, 35, 36, 55, true}));
    typeInto(s1, QStringLiteral("40"));
    // Leaves firstStartField, whose 40 lies past the 35 of firstEndField and becomes 35.
    s2->setFocus();
    QCOMPARE(controls.shown(), (ShownFields{35, 35, 36, 55, true}));

    // The arrows correct at once: secondStartField cannot step down onto firstEndField.
    s3->setFocus();
    QTest::keyClick(s3, Qt::Key_Down);
    QCOMPARE(s3->text(), QStringLiteral("36"));
    QCOMPARE(controls.shown(), (ShownFields{35, 35, 36, 55, true}));

    // Below the range: shown as typed until the field is left, then the lowest number, which
    // secondEndField's rule raises to secondStartField (the number held before, 55, would stay).
    typeInto(controls.field(NumberField::SecondEnd), QStringLiteral("0"));
    QCOMPARE(controls.field(NumberField::SecondEnd)->text(), QStringLiteral("0"));
    s1->setFocus();
    QCOMPARE(controls.shown().s4, 36);
}

// A number still being typed when OK is pressed is corrected as if its field had been left:
// the numbering written is never one the rules would refuse.
void TestNumbering::okCorrectsWhatIsStillTyped()
{
    NumberingDialog dialog(false, {});
    Controls controls(dialog);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    typeInto(controls.field(NumberField::FirstEnd), QStringLiteral("40"));
    // click() does not move the focus, so the field is not left first and accepting must itself
    // deal with the typed 40.
    controls.ok->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.runs(), (NumberRuns{1, 30, 31, 55}));

    NumberingDialog typedThenEnter(false, {});
    Controls second(typedThenEnter);
    typedThenEnter.show();
    QVERIFY(QTest::qWaitForWindowActive(&typedThenEnter));
    typeInto(second.field(NumberField::SecondStart), QStringLiteral("20"));
    // Return goes to the spin box itself and must both settle the 20, which becomes 26, and accept
    // the dialog.
    QTest::keyClick(second.field(NumberField::SecondStart), Qt::Key_Return);
    QCOMPARE(typedThenEnter.result(), int(QDialog::Accepted));
    QCOMPARE(typedThenEnter.runs(), (NumberRuns{1, 25, 26, 55}));
}

void TestNumbering::okTakesTheFields_data()
{
    QTest::addColumn<bool>("continuous");
    // What the user does between opening and confirming; it may close the dialog itself by
    // pressing Return.
    QTest::addColumn<DialogAction>("edit");
    QTest::addColumn<NumberRuns>("runs");
    QTest::addColumn<bool>("continuousChosen");

    QTest::newRow("discontinuous defaults")
        << false << DialogAction([](Controls&) {}) << NumberRuns{1, 25, 31, 55} << false;
    QTest::newRow("continuous has no second run")
        << true << DialogAction([](Controls&) {}) << NumberRuns{1, 50, 0, -1} << true;
    QTest::newRow("switched to continuous") << false << DialogAction([](Controls& c) {
        c.continuous->click();
        // Has to follow the click, because switching the mode puts the defaults back and would
        // overwrite the 40.
        c.field(NumberField::FirstEnd)->setValue(40);
    }) << NumberRuns{1, 40, 0, -1} << true;
    QTest::newRow("switched to discontinuous") << true << DialogAction([](Controls& c) {
        c.discontinuous->click();
        c.field(NumberField::FirstEnd)->setValue(20);
        c.field(NumberField::SecondEnd)->setValue(48);
    }) << NumberRuns{1, 20, 31, 48} << false;
    // The 0 lies below the range and becomes 1, the lowest number, which is also a valid start for
    // the run up to 25.
    QTest::newRow("half-typed number confirmed with Enter")
        << false << DialogAction([](Controls& c) {
               typeInto(c.field(NumberField::FirstStart), QStringLiteral("0"));
               QTest::keyClick(c.field(NumberField::FirstStart), Qt::Key_Return);
           })
        << NumberRuns{1, 25, 31, 55} << false;
    // The 1 read from the empty field lies inside the first run, 1 to 25, and so is raised to 26.
    QTest::newRow("emptied secondStartField reads as 1 and is corrected")
        << false << DialogAction([](Controls& c) {
               typeInto(c.field(NumberField::SecondStart), QString());
               QTest::keyClick(c.field(NumberField::SecondStart), Qt::Key_Return);
           })
        << NumberRuns{1, 25, 26, 55} << false;
}

void TestNumbering::okTakesTheFields()
{
    QFETCH(bool, continuous);
    QFETCH(DialogAction, edit);
    QFETCH(NumberRuns, runs);
    QFETCH(bool, continuousChosen);

    NumberingDialog dialog(continuous, {});
    Controls controls(dialog);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    edit(controls);
    // Edits ending in Return have already closed the dialog, and OK is pressed for the others.
    if (dialog.isVisible())
        controls.ok->click();

    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.runs(), runs);
    QCOMPARE(dialog.continuousChosen(), continuousChosen);
}

void TestNumbering::acceptedDefaultsNumberTheWholePage_data()
{
    QTest::addColumn<bool>("continuous");
    QTest::addColumn<NumberedBlocks>("numbered");

    QTest::newRow("discontinuous") << false << NumberedBlocks{{1, 1, 25}, {26, 31, 55}};
    QTest::newRow("continuous") << true << NumberedBlocks{{1, 1, 50}};
}

void TestNumbering::acceptedDefaultsNumberTheWholePage()
{
    QFETCH(bool, continuous);
    QFETCH(NumberedBlocks, numbered);

    NumberingDialog dialog(continuous, {});
    Controls(dialog).ok->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    const auto plan = fillNumbersPlan(dialog.runs(), dialog.continuousChosen());
    // Both modes fill rows 1 to 50 by default, with 25 + 25 or 50 numbers, so no row is left to
    // clear.
    QCOMPARE(numberColumnAfter(plan), expectedColumn(numbered, 51));
}

void TestNumbering::cancelKeepsTheMode()
{
    NumberingDialog dialog(true, {});
    Controls controls(dialog);
    controls.discontinuous->click();
    controls.cancel->click();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // Still the mode the dialog was opened in, although the other radio button was chosen before
    // cancelling.
    QCOMPARE(dialog.continuousChosen(), true);
}

void TestNumbering::enterAndEscOnEachControl_data()
{
    QTest::addColumn<QString>("control"); // the object name, or the radio button's text
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("result");

    // cancelButton is left out here because Enter on it rejects; its rows are added after the
    // loop.
    const QStringList controls{
        "不連続(男女別等)", "連続",           "firstStartField", "firstEndField",
        "secondStartField", "secondEndField", "okButton"};
    for (const QString& control : controls) {
        QTest::addRow("Enter on %s", qPrintable(control))
            << control << int(Qt::Key_Return) << int(QDialog::Accepted);
        QTest::addRow("Esc on %s", qPrintable(control))
            << control << int(Qt::Key_Escape) << int(QDialog::Rejected);
    }
    QTest::newRow("Enter on cancelButton")
        << "cancelButton" << int(Qt::Key_Return) << int(QDialog::Rejected);
    // The keypad key has a key code of its own, Key_Enter rather than Key_Return, so it needs its
    // own row.
    QTest::newRow("keypad Enter on firstEndField")
        << "firstEndField" << int(Qt::Key_Enter) << int(QDialog::Accepted);
    QTest::newRow("Esc on cancelButton")
        << "cancelButton" << int(Qt::Key_Escape) << int(QDialog::Rejected);
}

void TestNumbering::enterAndEscOnEachControl()
{
    QFETCH(QString, control);
    QFETCH(int, key);
    QFETCH(int, result);

    // Opened in the discontinuous mode because a disabled widget cannot take the focus, and the
    // second run's fields are among the targets.
    NumberingDialog dialog(false, {});
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QWidget* target = dialog.findChild<QWidget*>(control);
    // Radio buttons are known by their text, not by an object name, so the lookup above does not
    // serve for them.
    for (QRadioButton* button : dialog.findChildren<QRadioButton*>()) {
        if (button->text() == control)
            target = button;
    }
    QVERIFY(target);
    target->setFocus();
    QVERIFY(target->hasFocus());
    // The result is set only on closing; this one tells whether the dialog closed at all.
    dialog.setResult(-1);

    // Sent to the widget that holds the focus, as a real key press would be.
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key));

    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), result);
    // Enter must confirm without editing: on the radio button not chosen, too, it may not switch
    // the mode, so the default runs come back.
    if (result == QDialog::Accepted)
        QCOMPARE(dialog.runs(), defaultRuns(false));
}

// Creates the QApplication that widgets need. The moc file is included because the Q_OBJECT class
// is declared in a source file, not a header.
QTEST_MAIN(TestNumbering)
#include "tst_numbering.moc"
