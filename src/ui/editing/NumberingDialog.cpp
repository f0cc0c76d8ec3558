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

TfNumbering::TfNumbering(bool continuous, const QPoint& topLeft, QWidget* parent)
    : QDialog(parent), RadioGroup1(new QGroupBox(this)), modeButtons(new QButtonGroup(this)),
      discontinuousButton(new QRadioButton(QStringLiteral("不連続(男女別等)"), RadioGroup1)),
      continuousButton(new QRadioButton(QStringLiteral("連続"), RadioGroup1)),
      S1(numberField(QStringLiteral("S1"), {8, 48, 50, 22}, this)),
      StaticText1(rangeMark(QStringLiteral("StaticText1"), {58, 48, 18, 22}, this)),
      S2(numberField(QStringLiteral("S2"), {76, 48, 50, 22}, this)),
      S3(numberField(QStringLiteral("S3"), {146, 48, 50, 22}, this)),
      StaticText2(rangeMark(QStringLiteral("StaticText2"), {196, 48, 18, 22}, this)),
      S4(numberField(QStringLiteral("S4"), {214, 48, 50, 22}, this)),
      BitBtn1(new QPushButton(QStringLiteral("OK"), this)),
      BitBtn2(new QPushButton(QStringLiteral("キャンセル"), this)), Continuous(continuous)
{
    setWindowTitle(QStringLiteral("番号　埋め込み"));
    setFixedSize(280, 105);

    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1->setGeometry(8, 4, 264, 38);
    discontinuousButton->setGeometry(10, 10, 150, 22);
    continuousButton->setGeometry(170, 10, 84, 22);
    modeButtons->addButton(discontinuousButton, discontinuousIndex);
    modeButtons->addButton(continuousButton, continuousIndex);
    discontinuousButton->setChecked(true);
    connect(modeButtons, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            RadioGroup1Click();
    });

    connect(S1, &QSpinBox::valueChanged, this, &TfNumbering::S1Change);
    connect(S2, &QSpinBox::valueChanged, this, &TfNumbering::S2Change);
    connect(S3, &QSpinBox::valueChanged, this, &TfNumbering::S3Change);
    connect(S4, &QSpinBox::valueChanged, this, &TfNumbering::S4Change);

    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(104, 76, 80, 25);
    BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton, nullptr, this));
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, &TfNumbering::BitBtn1Click);

    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setGeometry(192, 76, 80, 25);
    BitBtn2->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton, nullptr, this));
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    move(topLeft);
    if (continuous)
        continuousButton->setChecked(true); // switches the fields as the user's choice would
    else
        SetDefaults();
}

bool TfNumbering::isContinuous() const
{
    return modeButtons->checkedId() == continuousIndex;
}

void TfNumbering::SetDefaults()
{
    Updating = true;
    Runs = defaultRuns(isContinuous());
    showRuns();
    Updating = false;
}

void TfNumbering::showRuns()
{
    // The fields cannot go below 1: a second run of 0 to 0 shows as 1 to 1.
    S1->setValue(Runs.Start1);
    S2->setValue(Runs.End1);
    S3->setValue(Runs.Start2);
    S4->setValue(Runs.End2);
}

void TfNumbering::RadioGroup1Click()
{
    SetDefaults();
    const bool secondRun = !isContinuous();
    S3->setEnabled(secondRun);
    S4->setEnabled(secondRun);
    StaticText2->setEnabled(secondRun);
}

void TfNumbering::fieldChanged(NumberField changed)
{
    if (Updating)
        return;
    QSpinBox* const edited = field(changed);
    const int corrected = correctedField(shownFields(), changed, isContinuous());
    // The correction is a change of its own, so this runs once more and finds nothing to do.
    if (corrected != fieldValue(edited))
        edited->setValue(corrected);
}

void TfNumbering::BitBtn1Click()
{
    // A field still being typed in counts as left: corrected by the same rules, in field order.
    for (const NumberField each :
         {NumberField::S1, NumberField::S2, NumberField::S3, NumberField::S4}) {
        if (!field(each)->isEnabled())
            continue; // the second run of continuous numbering is not used
        field(each)->interpretText();
        fieldChanged(each);
    }
    const NumberRuns shown = shownFields();
    Continuous = isContinuous();
    Runs.Start1 = shown.Start1;
    Runs.End1 = shown.End1;
    if (Continuous) {
        Runs.Start2 = 0;
        Runs.End2 = -1;
    } else {
        Runs.Start2 = shown.Start2;
        Runs.End2 = shown.End2;
    }
    accept();
}

QSpinBox* TfNumbering::field(NumberField which) const
{
    switch (which) {
    case NumberField::S1:
        return S1;
    case NumberField::S2:
        return S2;
    case NumberField::S3:
        return S3;
    case NumberField::S4:
        break;
    }
    return S4;
}

NumberRuns TfNumbering::shownFields() const
{
    return {fieldValue(S1), fieldValue(S2), fieldValue(S3), fieldValue(S4)};
}
