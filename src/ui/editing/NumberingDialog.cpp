#include "ui/editing/NumberingDialog.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>

using namespace NumberingRules;

namespace {

constexpr int discontinuousIndex = 0;
constexpr int continuousIndex = 1;
constexpr int lowestNumber = 1;
constexpr int highestNumber = 99;

QSpinBox* numberField(const QString& name, const QRect& geometry, QWidget* parent)
{
    auto* field = new QSpinBox(parent);
    field->setObjectName(name);
    field->setGeometry(geometry);
    field->setRange(lowestNumber, highestNumber);
    field->setValue(lowestNumber);
    // A number typed below the range becomes the lowest one when the field is left, not the
    // number it held before.
    field->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    // A number is corrected once it is typed, when the field is left (or Enter pressed), never
    // halfway: typing 36 where 19 is the least must not turn the 3 into 19. The arrows still
    // correct at once.
    field->setKeyboardTracking(false);
    return field;
}

QLabel* rangeMark(const QString& name, const QRect& geometry, QWidget* parent)
{
    auto* mark = new QLabel(QStringLiteral("～"), parent);
    mark->setObjectName(name);
    mark->setGeometry(geometry);
    mark->setAlignment(Qt::AlignCenter);
    return mark;
}

// What a field holds as the rules see it: its text, which may still be a half-typed number,
// read as a number in the field's range; a text that is no number reads as 1.
int fieldValue(const QSpinBox* field)
{
    bool isNumber = false;
    const int number = field->cleanText().toInt(&isNumber);
    if (!isNumber)
        return lowestNumber;
    return qBound(field->minimum(), number, field->maximum());
}

} // namespace

NumberingDialog::NumberingDialog(bool continuous, const QPoint& topLeft, QWidget* parent)
    : QDialog(parent), modeGroup(new QGroupBox(this)), modeButtons(new QButtonGroup(this)),
      discontinuousButton(new QRadioButton(QStringLiteral("不連続(男女別等)"), modeGroup)),
      continuousButton(new QRadioButton(QStringLiteral("連続"), modeGroup)),
      firstStartField(numberField(QStringLiteral("firstStartField"), {8, 48, 50, 22}, this)),
      firstRunMark(rangeMark(QStringLiteral("firstRunMark"), {58, 48, 18, 22}, this)),
      firstEndField(numberField(QStringLiteral("firstEndField"), {76, 48, 50, 22}, this)),
      secondStartField(numberField(QStringLiteral("secondStartField"), {146, 48, 50, 22}, this)),
      secondRunMark(rangeMark(QStringLiteral("secondRunMark"), {196, 48, 18, 22}, this)),
      secondEndField(numberField(QStringLiteral("secondEndField"), {214, 48, 50, 22}, this)),
      okButton(new QPushButton(QStringLiteral("OK"), this)),
      cancelButton(new QPushButton(QStringLiteral("キャンセル"), this)),
      chosenContinuous(continuous)
{
    setWindowTitle(QStringLiteral("番号　埋め込み"));
    setFixedSize(280, 105);

    modeGroup->setObjectName(QStringLiteral("modeGroup"));
    modeGroup->setGeometry(8, 4, 264, 38);
    discontinuousButton->setGeometry(10, 10, 150, 22);
    continuousButton->setGeometry(170, 10, 84, 22);
    modeButtons->addButton(discontinuousButton, discontinuousIndex);
    modeButtons->addButton(continuousButton, continuousIndex);
    discontinuousButton->setChecked(true);
    connect(modeButtons, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            modeChosen();
    });

    connect(firstStartField, &QSpinBox::valueChanged, this, &NumberingDialog::firstStartChanged);
    connect(firstEndField, &QSpinBox::valueChanged, this, &NumberingDialog::firstEndChanged);
    connect(secondStartField, &QSpinBox::valueChanged, this, &NumberingDialog::secondStartChanged);
    connect(secondEndField, &QSpinBox::valueChanged, this, &NumberingDialog::secondEndChanged);

    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setGeometry(104, 76, 80, 25);
    okButton->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton, nullptr, this));
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, &NumberingDialog::acceptRuns);

    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setGeometry(192, 76, 80, 25);
    cancelButton->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton, nullptr, this));
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    move(topLeft);
    if (continuous)
        continuousButton->setChecked(true); // switches the fields as the user's choice would
    else
        setDefaults();
}

bool NumberingDialog::isContinuous() const
{
    return modeButtons->checkedId() == continuousIndex;
}

void NumberingDialog::setDefaults()
{
    updating = true;
    chosenRuns = defaultRuns(isContinuous());
    showRuns();
    updating = false;
}

void NumberingDialog::showRuns()
{
    // The fields cannot go below 1: a second run of 0 to 0 shows as 1 to 1.
    firstStartField->setValue(chosenRuns.firstStart);
    firstEndField->setValue(chosenRuns.firstEnd);
    secondStartField->setValue(chosenRuns.secondStart);
    secondEndField->setValue(chosenRuns.secondEnd);
}

void NumberingDialog::modeChosen()
{
    setDefaults();
    const bool secondRun = !isContinuous();
    secondStartField->setEnabled(secondRun);
    secondEndField->setEnabled(secondRun);
    secondRunMark->setEnabled(secondRun);
}

void NumberingDialog::fieldChanged(NumberField changed)
{
    if (updating)
        return;
    QSpinBox* const edited = field(changed);
    const int corrected = correctedField(shownFields(), changed, isContinuous());
    // The correction is a change of its own, so this runs once more and finds nothing to do.
    if (corrected != fieldValue(edited))
        edited->setValue(corrected);
}

void NumberingDialog::acceptRuns()
{
    // A field still being typed in counts as left: corrected by the same rules, in field order.
    for (const NumberField each : {NumberField::FirstStart, NumberField::FirstEnd,
                                   NumberField::SecondStart, NumberField::SecondEnd}) {
        if (!field(each)->isEnabled())
            continue; // the second run of continuous numbering is not used
        field(each)->interpretText();
        fieldChanged(each);
    }
    const NumberRuns shown = shownFields();
    chosenContinuous = isContinuous();
    chosenRuns.firstStart = shown.firstStart;
    chosenRuns.firstEnd = shown.firstEnd;
    if (chosenContinuous) {
        chosenRuns.secondStart = 0;
        chosenRuns.secondEnd = -1;
    } else {
        chosenRuns.secondStart = shown.secondStart;
        chosenRuns.secondEnd = shown.secondEnd;
    }
    accept();
}

QSpinBox* NumberingDialog::field(NumberField which) const
{
    switch (which) {
    case NumberField::FirstStart:
        return firstStartField;
    case NumberField::FirstEnd:
        return firstEndField;
    case NumberField::SecondStart:
        return secondStartField;
    case NumberField::SecondEnd:
        break;
    }
    return secondEndField;
}

NumberRuns NumberingDialog::shownFields() const
{
    return {fieldValue(firstStartField), fieldValue(firstEndField), fieldValue(secondStartField),
            fieldValue(secondEndField)};
}
