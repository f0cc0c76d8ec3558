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
class NumberingDialog : public QDialog
{
    Q_OBJECT

public:
    // continuous: the mode last confirmed. topLeft: where the dialog's frame goes on the screen,
    // next to the roster grid's first ordinary cell, as the main window works it out.
    NumberingDialog(bool continuous, const QPoint& topLeft, QWidget* parent = nullptr);

    const NumberingRules::NumberRuns& runs() const { return chosenRuns; }
    bool continuousChosen() const { return chosenContinuous; }

private:
    using NumberField = NumberingRules::NumberField;

    bool isContinuous() const;
    void setDefaults();
    void showRuns();
    void modeChosen();
    void fieldChanged(NumberField field);
    void firstStartChanged() { fieldChanged(NumberField::FirstStart); }
    void firstEndChanged() { fieldChanged(NumberField::FirstEnd); }
    void secondStartChanged() { fieldChanged(NumberField::SecondStart); }
    void secondEndChanged() { fieldChanged(NumberField::SecondEnd); }
    void acceptRuns();

    QSpinBox* field(NumberField which) const;
    NumberingRules::NumberRuns shownFields() const;

    QGroupBox* modeGroup;
    QButtonGroup* modeButtons;
    QRadioButton* discontinuousButton;
    QRadioButton* continuousButton;
    QSpinBox* firstStartField;
    QLabel* firstRunMark;
    QSpinBox* firstEndField;
    QSpinBox* secondStartField;
    QLabel* secondRunMark;
    QSpinBox* secondEndField;
    QPushButton* okButton;
    QPushButton* cancelButton;

    // While setDefaults fills the fields, their changes are not corrections to make.
    bool updating = false;
    NumberingRules::NumberRuns chosenRuns;
    bool chosenContinuous = false;
};
