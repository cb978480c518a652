// ColumnDialog: asks which two columns of a table hold x and y, for a table
// whose header names more than two columns of numbers. The caller owns the
// dialog; it only reports the choice.
#pragma once

#include <QDialog>

#include <string>
#include <vector>

class QComboBox;
class QDialogButtonBox;
class QLabel;

namespace Kestrane {

class ColumnDialog : public QDialog {
    Q_OBJECT

public:
    // `names` are the columns on offer, in file order; x starts on the first
    // and y on the second.
    ColumnDialog(const std::vector<std::string>& names, QWidget* parent = nullptr);

    // 0-based positions in `names` of the chosen columns; never equal once
    // the dialog was accepted.
    int XIndex() const;
    int YIndex() const;

private:
    void InitializeComponent(const std::vector<std::string>& names);
    void comboBox_SelectedIndexChanged();

    QLabel* label1 = nullptr;
    QComboBox* comboBox1 = nullptr;
    QLabel* label2 = nullptr;
    QComboBox* comboBox2 = nullptr;
    QDialogButtonBox* buttonBox1 = nullptr;
};

}  // namespace Kestrane
