// ColumnDialog: asks which two columns of a table hold x and y, for a table
// with more than two columns of numbers beside its row numbers. It lists
// every column of the table. The caller owns the dialog; it only reports
// the choice.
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
    // `names` are every column of the table in file order, "" for one
    // without a name; x starts on the 0-based column x and y on y.
    ColumnDialog(const std::vector<std::string>& names, int x, int y, QWidget* parent = nullptr);

    // 0-based columns of the choice; never equal once the dialog was
    // accepted.
    int XIndex() const;
    int YIndex() const;

private:
    void InitializeComponent(const std::vector<std::string>& names, int x, int y);
    void comboBox_SelectedIndexChanged();

    QLabel* label1 = nullptr;
    QComboBox* comboBox1 = nullptr;
    QLabel* label2 = nullptr;
    QComboBox* comboBox2 = nullptr;
    QDialogButtonBox* buttonBox1 = nullptr;
};

}  // namespace Kestrane
