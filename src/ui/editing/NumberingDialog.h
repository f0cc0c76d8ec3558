#pragma once

#include "core/editing/NumberingRules.h"

#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

// Asks for the runs of attendance numbers: one run (continuous) or two (discontinuous). It
// opens in the mode last confirmed, always with that mode's default numbers. After OK, runs()
// holds what to write and continuousChosen() the mode to remember; Cancel leaves both unread.
class TfNumbering : public QDialog
{
    Q_OBJECT

public:
    // continuous: the mode last confirmed. topLeft: where the dialog's frame goes on the screen,
    // next to the roster grid's first ordinary cell, as the main window works it out.
    TfNumbering(bool continuous, const QPoint& topLeft, QWidget* parent = nullptr);

    const NumberingRules::NumberRuns& runs() const { return Runs; }
    bool continuousChosen() const { return Continuous; }

private:
    using NumberField = NumberingRules::NumberField;

    bool isContinuous() const;
    void SetDefaults();
    void showRuns();
    void RadioGroup1Click();
    void fieldChanged(NumberField field);
    void S1Change() { fieldChanged(NumberField::S1); }
    void S2Change() { fieldChanged(NumberField::S2); }
    void S3Change() { fieldChanged(NumberField::S3); }
    void S4Change() { fieldChanged(NumberField::S4); }
    void BitBtn1Click();

    QSpinBox* field(NumberField which) const;
    NumberingRules::NumberRuns shownFields() const;

    QGroupBox* RadioGroup1;
    QButtonGroup* modeButtons;
    QRadioButton* discontinuousButton;
    QRadioButton* continuousButton;
    QSpinBox* S1;
    QLabel* StaticText1;
    QSpinBox* S2;
    QSpinBox* S3;
    QLabel* StaticText2;
    QSpinBox* S4;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

    // While SetDefaults fills the fields, their changes are not corrections to make.
    bool Updating = false;
    NumberingRules::NumberRuns Runs;
    bool Continuous = false;
};
