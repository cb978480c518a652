// ColumnDialog: asks which two columns of a table hold x and y, for a table
// whose choice is not plain: more than two measures, fewer than two beside
// identifiers, or identifiers left out for their names or values. It lists
// every column of the table, the identifiers last and marked, says why each
// was left out, and starts on the default choice. The caller owns the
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
    // One column in the order listed: its header name, "" for one without
    // a name; its 0-based column in the table; whether it is an identifier.
    struct Column {
        std::string name;
        int column = 0;
        bool identifier = false;
    };

    // x starts on the 0-based table column x and y on y; -1 starts on none.
    // `notes` are shown under the choice, one line each: why columns were
    // left out.
    ColumnDialog(const std::vector<Column>& columns, int x, int y, const std::vector<std::string>& notes,
                 QWidget* parent = nullptr);

    // 0-based table columns of the choice, -1 for none; never equal once
    // the dialog was accepted.
    int XIndex() const;
    int YIndex() const;

private:
    void InitializeComponent(const std::vector<Column>& columns, int x, int y,
                             const std::vector<std::string>& notes);
    void comboBox_SelectedIndexChanged();

    QLabel* label0 = nullptr;
    QLabel* label1 = nullptr;
    QComboBox* comboBox1 = nullptr;
    QLabel* label2 = nullptr;
    QComboBox* comboBox2 = nullptr;
    QLabel* label3 = nullptr;
    QDialogButtonBox* buttonBox1 = nullptr;
};

}  // namespace Kestrane
