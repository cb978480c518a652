#include "app/ColumnDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>

namespace Kestrane {

ColumnDialog::ColumnDialog(const std::vector<std::string>& names, int x, int y, QWidget* parent)
    : QDialog(parent)
{
    InitializeComponent(names, x, y);
}

void ColumnDialog::InitializeComponent(const std::vector<std::string>& names, int x, int y)
{
    setObjectName("ColumnDialog");
    setWindowTitle(tr("Columns of x and y"));

    label1 = new QLabel(tr("x (mu1, sigma1):"), this);
    label1->setObjectName("label1");
    comboBox1 = new QComboBox(this);
    comboBox1->setObjectName("comboBox1");
    label2 = new QLabel(tr("y (mu2, sigma2):"), this);
    label2->setObjectName("label2");
    comboBox2 = new QComboBox(this);
    comboBox2->setObjectName("comboBox2");
    for (std::size_t c = 0; c < names.size(); ++c) {
        const QString name = names[c].empty() ? tr("column %1").arg(c + 1) : QString::fromStdString(names[c]);
        comboBox1->addItem(name);
        comboBox2->addItem(name);
    }
    comboBox1->setCurrentIndex(x);
    comboBox2->setCurrentIndex(y);
    label1->setBuddy(comboBox1);
    label2->setBuddy(comboBox2);

    buttonBox1 = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttonBox1->setObjectName("buttonBox1");

    auto* layout = new QFormLayout(this);
    layout->addRow(label1, comboBox1);
    layout->addRow(label2, comboBox2);
    layout->addRow(buttonBox1);

    connect(comboBox1, &QComboBox::currentIndexChanged, this, &ColumnDialog::comboBox_SelectedIndexChanged);
    connect(comboBox2, &QComboBox::currentIndexChanged, this, &ColumnDialog::comboBox_SelectedIndexChanged);
    connect(buttonBox1, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox1, &QDialogButtonBox::rejected, this, &QDialog::reject);
    comboBox_SelectedIndexChanged();
}

void ColumnDialog::comboBox_SelectedIndexChanged()
{
    buttonBox1->button(QDialogButtonBox::Ok)->setEnabled(XIndex() != YIndex());
}

int ColumnDialog::XIndex() const
{
    return comboBox1->currentIndex();
}

int ColumnDialog::YIndex() const
{
    return comboBox2->currentIndex();
}

}  // namespace Kestrane
